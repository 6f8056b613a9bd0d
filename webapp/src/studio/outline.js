// The selection's outline: an SVG path over the canvas, redrawn every frame from
// cc.studio.outline so that it follows a node that moves (a ball falling, a marker dragged).
System.register([], function (_export) {
  "use strict";

  var SVG = 'http://www.w3.org/2000/svg';

  function Outline(studio, parent) {
    this.studio = studio;
    this.svg = document.createElementNS(SVG, 'svg');
    this.svg.setAttribute('class', 'studio-outline');
    this.path = document.createElementNS(SVG, 'path');
    this.svg.appendChild(this.path);
    parent.appendChild(this.svg);
    this.drawnSegments = 0;
    // The canvas moves on the page only when the window is resized (no layout read per frame).
    this.layout = 0;
    var self = this;
    window.addEventListener('resize', function () { self.layout += 1; });
  }

  /** Draws the outline of the node at `path` (nothing for null); returns the segments drawn. The
   *  path is rebuilt only when the engine says the outline changed, or the page moved the canvas. */
  Outline.prototype.draw = function (path) {
    var place = path + '|' + this.layout;
    var o = path ? this.studio.outline(path, place === this.place ? this.stamp : undefined) : null;
    this.place = place;
    this.stamp = o ? o.stamp : undefined;
    this.present = !!o;
    if (o && o.unchanged) return this.drawnSegments;
    var s = o ? o.segments : [];
    var d = '';
    for (var i = 0; i + 3 < s.length; i += 4)
      d += 'M' + s[i].toFixed(1) + ' ' + s[i + 1].toFixed(1) + 'L' + s[i + 2].toFixed(1) + ' ' + s[i + 3].toFixed(1);
    if (d !== this.lastD) { this.path.setAttribute('d', d); this.lastD = d; }
    this.drawnSegments = s.length / 4;
    return this.drawnSegments;
  };

  _export('Outline', Outline);
  return { setters: [], execute: function () {} };
});
