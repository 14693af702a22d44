#pragma once

class ScriptDriver;
struct Options;

// The network as a script sees it: `requests` lists every request sent; with --fake-net
// `reply BODY`, `reply-status CODE` and `reply-fail` answer the oldest open one; with the real
// network `wait-net [S]` blocks until every open request has its reply. Answers are delivered
// before the command prints.
void addNetCommands(ScriptDriver& driver);

// The transport for this run (held requests with --fake-net, libcurl otherwise), the login
// server of --login-server and the time-outs of the settings file.
void installNetwork(const Options& options);
// Ends the open exchanges as failures, so no worker outlives the run.
void shutdownNetwork();
// Headless runs keep the order of events however fast the network is: before a frame, wait in
// real time until the open exchanges are done, so their replies are delivered in that frame.
void waitForNetwork();
