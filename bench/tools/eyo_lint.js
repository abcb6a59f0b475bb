// Lints a whole text with eyo-kernel's safe and not-safe dictionaries, the way
// a user of that package would, and prints how many replacements each found.
// It is the reference that bench/run times against yofind on the same text.
//
// Usage: node eyo_lint.js NODE_DIR TEXT
// NODE_DIR is the folder where `npm install eyo-kernel` was run.

'use strict';
const { readFileSync } = require('node:fs');
const { createRequire } = require('node:module');
const { resolve } = require('node:path');
const { pathToFileURL } = require('node:url');

const [nodeDir, textPath] = process.argv.slice(2);
if (!nodeDir || !textPath) {
    console.error('usage: node eyo_lint.js NODE_DIR TEXT');
    process.exit(2);
}

function lintWith(Eyo, text, dictionary) {
    const eyo = new Eyo();
    eyo.dictionary.set(dictionary);
    // Each entry of lint's result is a word to replace with its positions.
    const entries = eyo.lint(text);
    let occurrences = 0;
    const words = new Set();
    for (const entry of entries) {
        occurrences += entry.position.length;
        words.add(entry.before);
    }
    return { words: words.size, occurrences };
}

async function main() {
    // The package is an ES module: resolve it from NODE_DIR through its own
    // exports, then load it with import().
    const resolved = createRequire(resolve(nodeDir, 'package.json')).resolve('eyo-kernel');
    const { Eyo, safeDictionary, notSafeDictionary } = await import(pathToFileURL(resolved).href);
    const text = readFileSync(textPath, 'utf8');
    const safe = lintWith(Eyo, text, safeDictionary);
    const notSafe = lintWith(Eyo, text, notSafeDictionary);
    console.log(`safe: ${safe.occurrences} replacements (${safe.words} distinct words); ` +
        `not safe: ${notSafe.occurrences} replacements (${notSafe.words} distinct words)`);
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
