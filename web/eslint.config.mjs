// ESLint for the page's scripts and their tests: `make lint-web`.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['node_modules/'] },
  js.configs.recommended,
  {
    rules: { eqeqeq: 'error', 'no-var': 'error', 'prefer-const': 'error' },
  },
  // The page: ES modules in the browser, beside the two classic scripts
  // that come before them (xterm.js and the program's own).
  {
    files: ['*.js'],
    languageOptions: {
      sourceType: 'module',
      globals: { ...globals.browser, Terminal: 'readonly', createDorvanex: 'readonly' },
    },
  },
  // The tests run in node and hand functions to the page, which run there.
  {
    files: ['test/*.js'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node, ...globals.browser } },
  },
];
