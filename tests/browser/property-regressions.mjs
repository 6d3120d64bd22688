// Every input the property test ever found failing, as found (`case` is its
// index in the settings of `seed`) and as the shrinker left it, replayed in
// each engine at every run. A new find gets its rows here, with the seed and
// a note; the failure message of property.test.mjs prints both inputs.
const PLAIN = { trigger: 'entry', delay: 0 };

export const REGRESSIONS = [
  {
    seed: 191051657,
    note: 'Chromium lost the trailing blank of an address after a leading // (it read a host); ' +
      'seed 228712064, #129, shrank to the same',
    settings: { ...PLAIN, message: '', buttonText: '', email: '// ', subject: '', frequency: 'weekly' },
  },
  {
    seed: 191051657,
    case: 103,
    note: 'address starting with // and ending in two blanks',
    settings: {
      ...PLAIN,
      message: ' \t\ucb66\u00c6#<!--\u001d,\u0085\u2028\u0089\ud821\udde3\u0a67\uda51\udebe;\u63fd${x}\u00e7;' +
        '\udb32\udf2b\u00a0\u009f',
      buttonText: ' \u00c0\u0011:\ud9d9\ude5e\ud8f6\udf07\u00af#\ud993\udc98\uda79\udcf8 ',
      email: "//\u0084');\uebae  ",
      subject: '\ud887\udeda&;',
      frequency: 'weekly',
    },
  },
  {
    seed: 228712064,
    case: 129,
    note: 'address starting with // and ending in a blank',
    settings: {
      ...PLAIN,
      message: '\u00c6\u00f3\u0091</script>\u0000!O\u257c\uda33\udd4d?subject=\ud865\udd00',
      buttonText: ' \t\u4ea1C\u0001\t?\u000b\u0019&#39;\u3c93<script>\u0016\udbce\udff5\ud9ce\ude99#&amp;' +
        '\u097e\u0007',
      email: '//\u0004\u73a8\ud8cc\uddf0\u0003\t\ud89a\udc2c\u00cf\\x41\u4f45\u0080\u00dax\u0087 ',
      subject: 'C**/\u9896\u0019e\u1ade\ue2f3\uffff\ud9de\udc8e%\uda60\udf85%zz',
      frequency: 'weekly',
    },
  },
  {
    seed: 341622423,
    note: 'the address reached the visitor as "//": after "mailto:", "//" starts a host, ' +
      'where "^" is not allowed, and Chromium cut the host there',
    settings: { ...PLAIN, message: '', buttonText: '', email: '//^', subject: '', frequency: 'weekly' },
  },
  {
    seed: 341622423,
    case: 132,
    note: 'address starting with // and holding "^" among controls and astral characters',
    settings: {
      ...PLAIN,
      message: '',
      buttonText: ' \t\ud860\udce8\u00e9',
      email: '//\u0091\rC\u000b\uda00\udca3\uea03\n\udbd5\udfb7\ud635Y^\u000e  ',
      subject: '\u009d\uda7b\uded5',
      frequency: 'weekly',
    },
  },
];
