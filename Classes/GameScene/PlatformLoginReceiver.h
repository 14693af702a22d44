#pragma once
#include <string>

// A screen that waits for the platform's sign-in result. The bridge hands the Java side's text
// to it when it is the screen being shown.
class PlatformLoginReceiver {
  public:
    virtual ~PlatformLoginReceiver() = default;
    virtual void gologin(const std::string& text) = 0;
};
