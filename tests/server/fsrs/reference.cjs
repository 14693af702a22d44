// Replays review histories through ts-fsrs and prints each step's due time, stability and
// difficulty as JSON, for the server's scheduler test to compare with its own.
// Usage: node reference.cjs HISTORIES.json
// Each history: {"retention": 0.9, "start": unixSeconds, "reviews": [[secondsAfterStart, rating], ...]}
const fs = require('fs');
const { fsrs, createEmptyCard, generatorParameters } = require('ts-fsrs');

const histories = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const out = histories.map((h) => {
  const scheduler = fsrs(generatorParameters({
    request_retention: h.retention, enable_fuzz: false, enable_short_term: false,
  }));
  let card = createEmptyCard(new Date(h.start * 1000));
  return h.reviews.map(([after, rating]) => {
    card = scheduler.next(card, new Date((h.start + after) * 1000), rating).card;
    return { due: Math.floor(card.due.getTime() / 1000), stability: card.stability,
             difficulty: card.difficulty };
  });
});
process.stdout.write(JSON.stringify(out));
