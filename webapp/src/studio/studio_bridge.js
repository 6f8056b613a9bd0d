// The studio's calls into the engine, on window.cc as cc.studio so that a person at the console
// has the same ones as the panel:
//
//   cc.studio.pick(clientX, clientY) → path of the topmost node drawn at that page point, or null
//   cc.studio.outline(path[, stamp]) → {camera, segments, stamp} — the node's drawn outline as
//                                      segments [x0, y0, x1, y1, …] in page (CSS) pixels — or
//                                      null; {stamp, unchanged: true} when nothing it
//                                      depends on changed since the call that answered `stamp`
//   cc.studio.localPoint(path, clientX, clientY)
//                                    → {x, y}: that page point in the local space of the node at
//                                      `path` (through the camera that draws it), or null
//   cc.studio.refusals(fn)           → {result, messages}: runs fn and returns the warnings and
//                                      errors the engine logged meanwhile (a refused set says why
//                                      only on the console); they still reach the console too
System.register([], function (_export) {
  "use strict";

  function canvasRect(canvas) {
    var rect = canvas.getBoundingClientRect();
    return {
      left: rect.left, top: rect.top,
      sx: rect.width > 0 ? canvas.width / rect.width : 1,
      sy: rect.height > 0 ? canvas.height / rect.height : 1
    };
  }

  function install(cc, canvas) {
    var Module = cc.debug.module;
    var studio = {
      pick: function (clientX, clientY) {
        var r = canvasRect(canvas);
        return Module.studioPick((clientX - r.left) * r.sx, (clientY - r.top) * r.sy);
      },
      outline: function (path, stamp) {
        var o = Module.studioOutline(String(path), typeof stamp === 'number' ? stamp : -1);
        if (!o || o.unchanged) return o;
        var r = canvasRect(canvas), s = o.segments;
        for (var i = 0; i < s.length; i += 2) {
          s[i] = s[i] / r.sx + r.left;
          s[i + 1] = s[i + 1] / r.sy + r.top;
        }
        return o;
      },
      localPoint: function (path, clientX, clientY) {
        var r = canvasRect(canvas);
        return Module.studioLocalPoint(String(path), (clientX - r.left) * r.sx, (clientY - r.top) * r.sy);
      },
      refusals: function (fn) {
        var messages = [], warn = console.warn, error = console.error;
        console.warn = function () { messages.push(Array.prototype.join.call(arguments, ' ')); return warn.apply(console, arguments); };
        console.error = function () { messages.push(Array.prototype.join.call(arguments, ' ')); return error.apply(console, arguments); };
        var result;
        try { result = fn(); } catch (e) { messages.push(String(e && e.message || e)); result = false; }
        finally { console.warn = warn; console.error = error; }
        return { result: result, messages: messages };
      }
    };
    cc.studio = studio;
    return studio;
  }

  _export('install', install);
  return { setters: [], execute: function () {} };
});
