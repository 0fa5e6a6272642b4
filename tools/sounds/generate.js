// Writes the three short completion sounds (16-bit mono PCM WAV) into src/components/assets/sounds/.
// Run with plain Node: node tools/sounds/generate.js
'use strict';
const fs = require('fs');
const path = require('path');

const rate = 22050;
const out = path.join(__dirname, '..', '..', 'src', 'ui', 'assets', 'sounds');

function wav(samples) {
  const data = Buffer.alloc(samples.length * 2);
  samples.forEach((s, i) => data.writeInt16LE(Math.round(Math.max(-1, Math.min(1, s)) * 32767), i * 2));
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVE', 8);
  header.write('fmt ', 12);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);          // PCM
  header.writeUInt16LE(1, 22);          // mono
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

// A tone of `seconds` whose frequency and loudness follow the given functions of time.
function tone(seconds, frequencyAt, envelopeAt) {
  const samples = new Array(Math.round(seconds * rate));
  let phase = 0;
  for (let i = 0; i < samples.length; i++) {
    const t = i / rate;
    phase += 2 * Math.PI * frequencyAt(t) / rate;
    const attack = Math.min(1, t / 0.004);
    samples[i] = Math.sin(phase) * envelopeAt(t) * attack;
  }
  return samples;
}

function mix(...parts) {
  const length = Math.max(...parts.map(([offset, s]) => Math.round(offset * rate) + s.length));
  const sum = new Array(length).fill(0);
  for (const [offset, s] of parts) {
    const start = Math.round(offset * rate);
    s.forEach((v, i) => { sum[start + i] += v; });
  }
  return sum;
}

const decay = (rateOf, gain) => (t) => gain * Math.exp(-t * rateOf);

const sounds = {
  'chime.wav': mix(
    [0, tone(0.6, () => 1318.5, decay(7, 0.35))],
    [0, tone(0.6, () => 1975.5, decay(9, 0.2))],
    [0.07, tone(0.5, () => 2637.0, decay(11, 0.12))]),
  'sparkle.wav': mix(
    ...[1568, 2093, 2637, 3136].map((f, k) => [k * 0.05, tone(0.22, () => f, decay(18, 0.25))])),
  'pop.wav': tone(0.12, (t) => 520 - 2600 * t, decay(30, 0.6)),
};

for (const [name, samples] of Object.entries(sounds)) {
  fs.writeFileSync(path.join(out, name), wav(samples));
  console.log(name, samples.length, 'samples');
}
