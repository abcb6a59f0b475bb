// Restores "ё" in texts with eyo-kernel, for comparing its corrected copies
// with yofind's on the same texts (bench/eval/run).
//
// Usage: node eyo_restore.js NODE_DIR MODE OUT_DIR TEXT...
//   NODE_DIR  the folder where `npm install eyo-kernel` was run
//   MODE      safe: the safe dictionary alone (what eyo replaces on its own);
//             all: the safe and the not-safe dictionaries (every candidate)
// Each TEXT's corrected copy is written to OUT_DIR under TEXT's file name.

'use strict';
const { readFileSync, writeFileSync } = require('node:fs');
const { createRequire } = require('node:module');
const { basename, join, resolve } = require('node:path');
const { pathToFileURL } = require('node:url');

const [nodeDir, mode, outDir, ...texts] = process.argv.slice(2);
if (!nodeDir || !['safe', 'all'].includes(mode) || !outDir || texts.length === 0) {
    console.error('usage: node eyo_restore.js NODE_DIR safe|all OUT_DIR TEXT...');
    process.exit(2);
}

async function main() {
    // The package is an ES module: resolve it from NODE_DIR through its own
    // exports, then load it with import().
    const resolved = createRequire(resolve(nodeDir, 'package.json')).resolve('eyo-kernel');
    const { Eyo, safeDictionary, notSafeDictionary } = await import(pathToFileURL(resolved).href);
    const eyo = new Eyo();
    eyo.dictionary.set(mode === 'safe' ? safeDictionary : `${safeDictionary}\n${notSafeDictionary}`);
    for (const text of texts) {
        const started = process.hrtime.bigint();
        const restored = eyo.restore(readFileSync(text, 'utf8'));
        writeFileSync(join(outDir, basename(text)), restored, 'utf8');
        const seconds = Number(process.hrtime.bigint() - started) / 1e9;
        console.error(`eyo_restore.js: ${basename(text)} (${mode}): ${seconds.toFixed(2)} s`);
    }
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
