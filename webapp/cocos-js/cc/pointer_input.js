// Pointer events of the canvas to the engine, in canvas pixels with y down.
System.register([], function (_export) {
  "use strict";

  return {
    execute: function () {
      // The engine's pointer phases, by the names of pointer and touch events.
      var POINTER = { down: 0, move: 1, up: 2, cancel: 3, start: 0, end: 2 };

      function canvasPixel(canvas, event) {
        var rect = canvas.getBoundingClientRect();
        var sx = rect.width > 0 ? canvas.width / rect.width : 1;
        var sy = rect.height > 0 ? canvas.height / rect.height : 1;
        return [(event.clientX - rect.left) * sx, (event.clientY - rect.top) * sy];
      }

      // Hands `target`'s pointer events to `Module.pointer`; moves only while a pointer is down.
      function attachPointer(target, Module) {
        var down = {};
        target.addEventListener('pointerdown', function (e) {
          down[e.pointerId] = true;
          if (target.setPointerCapture) try { target.setPointerCapture(e.pointerId); } catch (err) { /* synthetic */ }
          var p = canvasPixel(target, e);
          Module.pointer(POINTER.down, e.pointerId, p[0], p[1]);
          e.preventDefault();
        });
        target.addEventListener('pointermove', function (e) {
          if (!down[e.pointerId]) return;
          var p = canvasPixel(target, e);
          Module.pointer(POINTER.move, e.pointerId, p[0], p[1]);
        });
        ['pointerup', 'pointercancel'].forEach(function (type) {
          target.addEventListener(type, function (e) {
            if (!down[e.pointerId]) return;
            delete down[e.pointerId];
            var p = canvasPixel(target, e);
            Module.pointer(type === 'pointerup' ? POINTER.up : POINTER.cancel, e.pointerId, p[0], p[1]);
          });
        });
        target.style.touchAction = 'none';
      }

      _export({ POINTER: POINTER, attachPointer: attachPointer });
    }
  };
});
