// The panels' one DOM helper: an element with a class and a text.
System.register([], function (_export) {
  "use strict";

  function el(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  _export('el', el);
  return { setters: [], execute: function () {} };
});
