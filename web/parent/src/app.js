// The parent corner's page: one data request, then the child's charts, grid and settings.
// Every change is a form POST carrying the session's CSRF token.
import uPlot from 'uplot';

const $ = (id) => document.getElementById(id);
let csrf = '';
const charts = [];

const attributes = [
  ['zuonao', '左脑'], ['younao', '右脑'], ['shuli', '数理'],
  ['wenyi', '文艺'], ['jiaoliu', '交流'], ['jiyi', '记忆'],
];
const chapterNames = ['第一章', '第二章', '第三章', '第四章', '第五章'];

function show(id) {
  for (const s of ['loading', 'pair', 'child', 'deleted']) $(s).hidden = s !== id;
}

function clock(minutes) {
  if (minutes < 0) return '';
  const h = String(Math.floor(minutes / 60)).padStart(2, '0');
  const m = String(minutes % 60).padStart(2, '0');
  return `${h}:${m}`;
}

function when(seconds) {
  const d = new Date(seconds * 1000);
  return d.toLocaleString('zh-CN', { hour12: false });
}

async function post(path, fields) {
  const body = new URLSearchParams({ ...fields, csrf });
  const answer = await fetch(path, { method: 'POST', body, credentials: 'same-origin' });
  let json = {};
  try { json = await answer.json(); } catch (e) { json = {}; }
  return { status: answer.status, json };
}

function row(cells, tbody) {
  const tr = document.createElement('tr');
  for (const c of cells) {
    const td = document.createElement('td');
    td.textContent = c;
    tr.appendChild(td);
  }
  tbody.appendChild(tr);
}

function chartWidth(el) {
  return Math.max(280, Math.min(el.clientWidth || 320, 1000));
}

function drawDays(days) {
  const el = $('days-chart');
  el.textContent = '';
  const xs = days.map((_, i) => i);
  const ys = days.map((d) => d.minutes);
  el.dataset.days = String(days.length);
  const bars = uPlot.paths.bars({ size: [0.6, 60] });
  const chart = new uPlot({
    width: chartWidth(el),
    height: 220,
    legend: { show: false },
    cursor: { show: false },
    scales: { x: { time: false, range: [-0.5, days.length - 0.5] }, y: { range: [0, Math.max(30, ...ys) * 1.1] } },
    axes: [
      { values: (u, splits) => splits.map((i) => (days[i] ? days[i].date.slice(5).replace('-', '/') : '')),
        space: 40, stroke: '#333' },
      { label: '分钟', stroke: '#333' },
    ],
    series: [{}, { label: '分钟', stroke: '#2e7d32', fill: '#66bb6a', paths: bars, points: { show: false } }],
  }, [xs, ys], el);
  charts.push([chart, el]);
  const tbody = $('days-table').querySelector('tbody');
  tbody.textContent = '';
  for (const d of days) row([d.date, String(d.minutes)], tbody);
}

function drawDrills(drills) {
  const el = $('drills-chart');
  el.textContent = '';
  const tbody = $('drills-table').querySelector('tbody');
  tbody.textContent = '';
  $('drills-empty').hidden = drills.length > 0;
  el.hidden = drills.length === 0;
  if (drills.length === 0) return;
  // One series per drill over the union of their times.
  const times = [...new Set(drills.flatMap((d) => d.points.map((p) => p[0])))].sort((a, b) => a - b);
  const data = [times];
  const colours = ['#1565c0', '#c62828', '#6a1b9a', '#ef6c00', '#00838f', '#4e342e', '#283593', '#558b2f'];
  const series = [{}];
  drills.forEach((d, i) => {
    const at = new Map(d.points.map((p) => [p[0], p[1]]));
    data.push(times.map((t) => (at.has(t) ? at.get(t) : null)));
    series.push({ label: d.name, stroke: colours[i % colours.length], width: 2, spanGaps: true,
                  points: { size: 6 } });
    const scores = d.points.map((p) => p[1]);
    row([d.name, String(scores.length), String(Math.max(...scores))], tbody);
  });
  series[0] = { label: '时间', value: (u, v) => (v == null ? '' : when(v)) };
  const day = 86400;
  const chart = new uPlot({
    width: chartWidth(el), height: 240,
    legend: { live: false },
    scales: { x: { time: true, auto: false, range: [times[0] - day, times[times.length - 1] + day] } },
    axes: [{ stroke: '#333' }, { label: '得分', stroke: '#333' }],
    series,
  }, data, el);
  charts.push([chart, el]);
}

function drawCharacters(chapters) {
  const box = $('chapters');
  box.textContent = '';
  chapters.forEach((list, i) => {
    const learned = list.filter((c) => c.s === 2).length;
    const seen = list.filter((c) => c.s === 1).length;
    const chapter = document.createElement('div');
    chapter.className = 'chapter';
    const h = document.createElement('h3');
    h.textContent = `${chapterNames[i]}：学会 ${learned}，见过 ${seen}，共 ${list.length}`;
    chapter.appendChild(h);
    const grid = document.createElement('ul');
    grid.className = 'grid';
    grid.setAttribute('aria-label', `${chapterNames[i]}的汉字`);
    for (const c of list) {
      const li = document.createElement('li');
      const state = c.s === 2 ? 'learned' : c.s === 1 ? 'seen' : 'none';
      li.className = `cell ${state}${c.shaky !== undefined ? ' shaky' : ''}`;
      li.textContent = c.c;
      const words = { learned: '学会了', seen: '见过', none: '还没学' }[state];
      li.title = c.shaky !== undefined ? `${c.c}：${words}，快忘了（记得的把握 ${c.shaky}%）` : `${c.c}：${words}`;
      grid.appendChild(li);
    }
    chapter.appendChild(grid);
    box.appendChild(chapter);
  });
}

// The week's reviews, one line a day: the game brings these characters back on their day.
function drawReviews(days) {
  const list = $('reviews');
  list.textContent = '';
  days.forEach((d, i) => {
    const li = document.createElement('li');
    const [, month, day] = d.date.split('-');
    const when = i === 0 ? '今天' : i === 1 ? '明天' : `${Number(month)}月${Number(day)}日`;
    li.textContent = `${when}：${d.count} 个字`;
    list.appendChild(li);
  });
}

function showChild(data) {
  const c = data.child;
  $('child-title').textContent = `${c.nickname}（${c.sex === 1 ? '男孩' : '女孩'}）`;
  const facts = $('facts');
  facts.textContent = '';
  const items = [
    ['等级', String(c.level)],
    ['经验', `${c.exp}/${c.expMax}`],
    ['开心值', `${c.happiness}/${c.happinessMax}`],
    ['果实', String(c.fruit)],
    ['识字量', String(c.characterCount)],
    ...attributes.map(([k, name]) => [name, String(c.attributes[k])]),
  ];
  for (const [k, v] of items) {
    const div = document.createElement('div');
    const dt = document.createElement('dt');
    dt.textContent = k;
    const dd = document.createElement('dd');
    dd.textContent = v;
    div.append(dt, dd);
    facts.appendChild(div);
  }
  const t = data.today;
  let today = `今天已经玩了 ${t.minutes} 分钟`;
  today += t.limit > 0 ? `，每天最多 ${t.limit} 分钟。` : '，没有每天的时间限制。';
  if (t.closed === 2150) today += '今天的时间用完了。';
  if (t.closed === 2151) today += '现在是休息时间。';
  $('today').textContent = today;
  charts.length = 0;
  drawDays(data.days);
  drawDrills(data.drills);
  drawCharacters(data.chapters);
  drawReviews(data.reviews || []);
  const tbody = $('purchases').querySelector('tbody');
  tbody.textContent = '';
  for (const p of data.purchases) row([p.what, when(p.at), String(p.price)], tbody);
  $('buy-empty').hidden = data.purchases.length > 0;
  $('purchases').hidden = data.purchases.length === 0;
  const s = data.settings;
  $('minutes').value = String(s.dailyMinutes);
  $('quiet-from').value = clock(s.quietFrom);
  $('quiet-to').value = clock(s.quietTo);
}

async function load() {
  const answer = await fetch('api/data', { credentials: 'same-origin' });
  const data = await answer.json();
  csrf = data.csrf || '';
  if (answer.status === 401 || !data.paired) {
    show('pair');
    return;
  }
  if (!data.child) {
    show('deleted');
    return;
  }
  show('child');
  showChild(data);
}

$('pair-form').addEventListener('submit', async (e) => {
  e.preventDefault();
  const code = $('code').value.trim();
  const { status } = await post('pair', { code });
  if (status === 200) {
    $('pair-error').textContent = '';
    $('code').value = '';
    await load();
    return;
  }
  $('pair-error').textContent = status === 429
    ? '试错的次数太多了，请过15分钟再试。'
    : '数字不对，或者已经用过、过期了。请在游戏里重新获取。';
});

$('limit-form').addEventListener('submit', async (e) => {
  e.preventDefault();
  const { status } = await post('settings', {
    minutes: $('minutes').value,
    quiet_from: $('quiet-from').value,
    quiet_to: $('quiet-to').value,
    utc_offset: String(-new Date().getTimezoneOffset()),
  });
  $('limit-status').textContent = status === 200 ? '已保存。' : '没有保存：休息时间要填开始和结束两个时间。';
  if (status === 200) await load();
});

$('delete-form').addEventListener('submit', async (e) => {
  e.preventDefault();
  const { status } = await post('delete', { confirm: $('confirm').value });
  if (status === 200) {
    show('deleted');
    return;
  }
  $('delete-error').textContent = '昵称不对，没有删除。';
});

for (const [id, all] of [['signout', '0'], ['signout-all', '1']]) {
  $(id).addEventListener('click', async () => {
    await post('signout', { all });
    await load();
  });
}

window.addEventListener('resize', () => {
  for (const [chart, el] of charts) chart.setSize({ width: chartWidth(el), height: chart.height });
});

load().catch(() => {
  $('loading').textContent = '读取失败，请刷新页面。';
});
