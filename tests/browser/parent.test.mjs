// The parent corner in a real browser: Debian's chromium driven by playwright-core against the
// real server binary, with the real game binary on its script driver beside it. Pairing with
// the code the game shows, wrong codes refused and then limited, the charts drawn, a daily
// limit set on the page refusing the game's next start while a play in progress settles, the
// export downloaded and parsed, the deletion, an accessibility check of every page (axe-core:
// no serious or critical violation) and screenshots of every page at 360 and 1280 px.
//
// node tests/browser/parent.test.mjs; SPROUT_BIN, SPROUT_SERVER_BIN, SPROUT_RESOURCES and
// SPROUT_SHOTS (where the screenshots go) come from ctest. Exit 77 (skipped) without chromium.
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync, mkdtempSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import test, { after } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const require = createRequire(path.join(root, 'web', 'parent', 'package.json'));
const CHROMIUM = process.env.SPROUT_CHROMIUM || '/usr/bin/chromium';
if (!existsSync(CHROMIUM)) {
  console.log(`no chromium at ${CHROMIUM}: skipped`);
  process.exit(77);
}
const { chromium } = require('playwright-core');
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const GAME = process.env.SPROUT_BIN || path.join(root, 'build', 'app', 'sprout');
const SERVER = process.env.SPROUT_SERVER_BIN || path.join(root, 'build', 'server', 'sprout-server');
const RESOURCES = process.env.SPROUT_RESOURCES || path.join(root, 'build', 'Resources');
const SHOTS = process.env.SPROUT_SHOTS || path.join(root, 'build', 'parent-shots');
mkdirSync(SHOTS, { recursive: true });

const dir = mkdtempSync(path.join(tmpdir(), 'sprout-parent-'));
const secret = path.join(dir, 'secret');
const db = path.join(dir, 'data', 'sprout.db');
const children = [];
after(() => {
  for (const c of children) if (c.exitCode === null) c.kill('SIGTERM');
  rmSync(dir, { recursive: true, force: true });
});

function sql(statement) {
  const r = spawnSync('sqlite3', [db, statement], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  return r.stdout.trim();
}

async function startServer() {
  const server = spawn(SERVER, ['--host', '127.0.0.1', '--login-port', '0', '--game-port', '0',
    '--data', path.join(dir, 'data'), '--resources', RESOURCES, '--platform-secret', secret],
  { stdio: ['ignore', 'pipe', 'inherit'] });
  children.push(server);
  const line = await new Promise((resolve, reject) => {
    readline.createInterface({ input: server.stdout }).once('line', resolve);
    server.once('exit', () => reject(new Error('the server did not start')));
  });
  const login = /listening login (\S+) /.exec(line)[1];
  return login;
}

// The game on its script driver: one command a line, one JSON answer a line.
class Game {
  constructor(login, account) {
    this.proc = spawn(GAME, ['--headless', '--script', '-', '--login-server', login,
      '--platform-secret', secret, '--account', account, '--writable', path.join(dir, `game-${account}`)],
    { stdio: ['pipe', 'pipe', 'ignore'] });
    children.push(this.proc);
    this.waiting = [];
    readline.createInterface({ input: this.proc.stdout }).on('line', (l) => {
      const next = this.waiting.shift();
      if (next) next(JSON.parse(l));
    });
  }
  run(command) {
    return new Promise((resolve, reject) => {
      this.waiting.push((answer) => (answer.error ? reject(new Error(`${command}: ${answer.error}`))
        : resolve(answer)));
      this.proc.stdin.write(`${command}\n`);
    });
  }
  async lines(text) {
    let last;
    for (const l of text.trim().split('\n')) last = await this.run(l.trim());
    return last;
  }
  async close() {
    this.proc.stdin.end();
    await new Promise((r) => (this.proc.exitCode === null ? this.proc.once('exit', r) : r()));
  }
}

const signIn = `advance 3.1
  expect-screen GameLogins
  tap go
  advance 1.1
  wait-net 10
  advance 1.1
  wait-net 10
  advance 0.1`;

async function accessible(page, what) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  const bad = result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  assert.deepEqual(bad.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), [],
    `accessibility of ${what}`);
}

async function shots(page, name) {
  for (const width of [360, 1280]) {
    await page.setViewportSize({ width, height: 800 });
    await page.waitForTimeout(100);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `${name} at ${width} px scrolls sideways by ${overflow} px`);
    await page.screenshot({ path: path.join(SHOTS, `${name}-${width}.png`), fullPage: true });
  }
}

test('the parent corner, from the game to the browser and back', async () => {
  const login = await startServer();
  const page0 = `http://${login}/parent/`;
  const game = new Game(login, 'lele');
  await game.lines(`${signIn}
    expect-screen Role_Sele_Scene
    tap nv
    tap nickname
    text nickname 乐乐
    tap create
    wait-net 10
    advance 2
    expect-screen MenuScene`);

  // Behind the grown-ups' gate: a short press is not enough, a hold of two seconds is. Its
  // round button sits at (140, 118) of its card, which is centred on the window.
  await game.lines(`tap role_tou
    advance 0.6
    tap parent_gate
    advance 0.3`);
  const card = (await game.run('tree gate_card')).tree;
  const hold = `${card.position[0] - card.size[0] / 2 + 140} ${card.position[1] - card.size[1] / 2 + 118}`;
  await game.lines(`touch begin 0 ${hold}
    advance 0.5
    touch end 0 ${hold}
    advance 0.1`);
  assert.equal((await game.run('state')).parentCode, '');
  await game.lines(`touch begin 0 ${hold}
    advance 2.2
    touch end 0 ${hold}
    wait-net 10
    advance 0.2`);
  const code = (await game.run('state')).parentCode;
  assert.match(code, /^[0-9]{6}$/);
  await game.lines('tap zhu_back\nadvance 0.3');

  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  try {
    // The parent's browser keeps a time zone where it is near noon now, so that the play
    // time seeded below lies within today whatever the hour of the run.
    const east = 12 - new Date().getUTCHours();
    const timezoneId = east >= 0 ? `Etc/GMT-${east}` : `Etc/GMT+${-east}`;
    const context = await browser.newContext({ acceptDownloads: true, locale: 'zh-CN', timezoneId });
    const page = await context.newPage();
    const cspErrors = [];
    page.on('console', (m) => { if (/Content Security Policy/.test(m.text())) cspErrors.push(m.text()); });
    await page.goto(page0);
    await page.waitForSelector('#pair:not([hidden])');
    await accessible(page, 'the pairing page');
    await shots(page, 'pair');

    // A wrong code is refused; the right one pairs.
    await page.fill('#code', code === '000000' ? '000001' : '000000');
    await page.click('#pair-form button');
    await page.waitForFunction(() => document.getElementById('pair-error').textContent.length > 0);
    await shots(page, 'pair-wrong');
    await page.fill('#code', code);
    await page.click('#pair-form button');
    await page.waitForSelector('#child:not([hidden])');
    assert.match(await page.textContent('#child-title'), /乐乐/);
    const cookies = await context.cookies();
    const session = cookies.find((c) => c.name === 'sprout_parent');
    assert.ok(session && session.httpOnly && session.sameSite === 'Strict');

    // A play starts before the limit is set: the first checkpoint, from the hub.
    await game.lines(`tap chuzheng
      advance 4
      expect-screen BigCheckPoints
      tap bigmap1
      advance 5.2
      expect-screen SmallCheckPoints
      tap ZGK1001
      wait-net 10
      advance 1.5
      expect-screen GameScene7`);
    // The game's clock runs ahead of the server's: the start moves back, and twenty minutes
    // of earlier play today are on record.
    sql('UPDATE plays SET started_at = started_at - 300 WHERE state = 0');
    sql(`INSERT INTO plays (role_id, kind, game, state, started_at, settled_at, won, seconds, score)
         VALUES (1, 2, 1001, 1, strftime('%s','now') - 1500, strftime('%s','now') - 300, 1, 60, 35)`);

    // The page: charts drawn, fourteen days.
    await page.reload();
    await page.waitForSelector('#child:not([hidden])');
    assert.equal(await page.locator('#days-table tbody tr').count(), 14);
    assert.equal(await page.getAttribute('#days-chart', 'data-days'), '14');
    const inked = await page.evaluate(() => [...document.querySelectorAll('.chart canvas')].map((c) => {
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 3; i < data.length; i += 4) if (data[i] > 0) n += 1;
      return n;
    }));
    assert.ok(inked.length >= 2 && inked.every((n) => n > 100), `canvases drawn: ${inked}`);
    assert.equal(await page.locator('#drills-table tbody tr').count(), 1);
    assert.equal(await page.locator('#chapters .grid').count(), 5);
    assert.equal(await page.locator('#chapters .cell').count(), 500);
    assert.equal(await page.locator('#reviews li').count(), 7);
    assert.match(await page.locator('#reviews li').first().textContent(), /^今天：\d+ 个字$/);

    // The limit, set on the page.
    await page.selectOption('#minutes', '15');
    await page.click('#limit-form button');
    await page.waitForFunction(() => document.getElementById('limit-status').textContent === '已保存。');
    assert.equal(sql('SELECT daily_minutes FROM parent_settings'), '15');
    await accessible(page, 'the child page');
    await shots(page, 'child');

    // The play in progress still settles (nobody plays it: a defeat); the next start is
    // refused with the friendly box, spoken, and its button leads back to the hub.
    await game.run('tap howto_go');
    for (let i = 0; i < 90; i += 1) {
      const screen = await game.run('screen');
      if ((screen.overlays || []).includes('shibaiScene')) break;
      await game.run('advance 1');
      await game.run('wait-net 10');
    }
    assert.ok((await game.run('screen')).overlays.includes('shibaiScene'));
    assert.equal(sql('SELECT COUNT(*) FROM plays WHERE game = 1001 AND kind = 1 AND state = 1'), '1');
    await game.lines('tap chongxinkaishi\nwait-net 10\nadvance 0.2');
    const messages = (await game.run('messages')).messages;
    assert.ok(messages.length > 0, JSON.stringify(await game.run('screen')));
    assert.equal(messages[messages.length - 1].text, '今天的游戏时间用完啦，明天再来吧！');
    const sounds = await game.run('sounds');
    assert.ok(JSON.stringify(sounds).includes('messages.play_time_up'), 'the box is spoken');
    await game.lines('tap messagebox_ok\nadvance 2.5\nexpect-screen MenuScene');
    // The hub says it too: no minutes are left.
    assert.match(JSON.stringify(await game.run('tree minutes_left')), /今天的游戏时间用完啦/);
    assert.equal(sql('SELECT COUNT(*) FROM plays WHERE state = 0'), '0');

    // Export: both files download and parse.
    const [json] = await Promise.all([page.waitForEvent('download'), page.click('#export-json')]);
    const exported = JSON.parse(readFileSync(await json.path(), 'utf8'));
    assert.equal(exported.role[0].nickname, '乐乐');
    assert.equal(exported.plays.length, 2);
    const [csv] = await Promise.all([page.waitForEvent('download'), page.click('#export-csv')]);
    const sections = readFileSync(await csv.path(), 'utf8').split('\r\n\r\n');
    const plays = sections.find((s) => s.startsWith('table,plays')).split('\r\n');
    assert.equal(plays.length, 2 + 2, 'its name, its header, two plays');

    // Deletion: the wrong name deletes nothing; the child's nickname does.
    await page.click('#delete-box summary');
    await page.fill('#confirm', '小明');
    await page.click('#delete-form button');
    await page.waitForFunction(() => document.getElementById('delete-error').textContent.length > 0);
    assert.equal(sql('SELECT COUNT(*) FROM roles'), '1');
    await shots(page, 'child-delete');
    await page.fill('#confirm', '乐乐');
    await page.click('#delete-form button');
    await page.waitForSelector('#deleted:not([hidden])');
    assert.equal(sql('SELECT COUNT(*) FROM roles'), '0');
    await accessible(page, 'the deletion page');
    await shots(page, 'deleted');
    assert.deepEqual(cspErrors, []);
    await game.close();

    // The game's next sign-in goes to role creation.
    const again = new Game(login, 'lele');
    await again.lines(`${signIn}\nexpect-screen Role_Sele_Scene`);
    await again.close();

    // Wrong codes from one address: refused, then limited even for a right one.
    const other = await (await browser.newContext()).newPage();
    await other.goto(page0);
    await other.waitForSelector('#pair:not([hidden])');
    const messagesSeen = [];
    for (let i = 0; i < 5; i += 1) {
      await other.fill('#code', '00000' + String(i));
      const answer = other.waitForResponse((r) => r.url().endsWith('/parent/pair'));
      await other.click('#pair-form button');
      messagesSeen.push((await answer).status());
    }
    const limited = other.waitForResponse((r) => r.url().endsWith('/parent/pair'));
    await other.fill('#code', '123456');
    await other.click('#pair-form button');
    assert.equal((await limited).status(), 429);
    assert.ok(messagesSeen.filter((s) => s === 400).length >= 4, `${messagesSeen}`);
    await other.waitForFunction(() => /太多/.test(document.getElementById('pair-error').textContent));
    await shots(other, 'pair-limited');
  } finally {
    await browser.close();
  }
});
