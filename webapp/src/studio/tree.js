// The scene tree panel: the running scene's nodes, indented by depth, one row each. A click or
// the arrow keys (Up, Down) select a row; the selected row is highlighted and kept in view.
// The tree is rebuilt when the scene changes or nodes come and go (checked a few times a second,
// not every frame).
System.register([], function (_export) {
  "use strict";

  function Tree(cc, parent, onSelect) {
    this.cc = cc;
    this.onSelect = onSelect;
    this.el = document.createElement('div');
    this.el.className = 'studio-panel studio-tree';
    this.el.tabIndex = 0;
    this.el.setAttribute('aria-label', 'Scene tree');
    var title = document.createElement('div');
    title.className = 'studio-title';
    title.textContent = 'Scene';
    this.sceneName = document.createElement('span');
    this.sceneName.className = 'studio-scene-name';
    title.appendChild(this.sceneName);
    this.list = document.createElement('div');
    this.list.className = 'studio-rows';
    this.el.appendChild(title);
    this.el.appendChild(this.list);
    parent.appendChild(this.el);
    this.rows = [];
    this.signature = '';
    this.selected = null;
    var self = this;
    this.list.addEventListener('click', function (e) {
      var row = e.target.closest('.studio-row');
      if (row) onSelect(row.dataset.path);
    });
    this.el.addEventListener('keydown', function (e) {
      if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
      var at = self.rows.findIndex(function (r) { return r.dataset.path === self.selected; });
      var next = Math.max(0, Math.min(self.rows.length - 1, at + (e.key === 'ArrowDown' ? 1 : -1)));
      if (self.rows[next]) onSelect(self.rows[next].dataset.path);
      e.preventDefault();
    });
  }

  /** Nodes of the running scene depth-first: {path, name, depth, types}. */
  Tree.prototype.read = function () {
    var out = [];
    var scene = this.cc.director.getScene();
    if (!scene) return { name: '', nodes: out };
    (function walk(node, depth) {
      node.children.forEach(function (child) {
        out.push({ path: child.path, name: child.name, depth: depth, types: child.components || [] });
        walk(child, depth + 1);
      });
    })(scene, 0);
    return { name: scene.name, nodes: out };
  };

  /** Rebuilds the rows when the scene or its nodes changed; true when it did. */
  Tree.prototype.refresh = function () {
    var now = this.read();
    var signature = now.name + '|' + now.nodes.map(function (n) { return n.path; }).join('|');
    if (signature === this.signature) return false;
    this.signature = signature;
    this.sceneName.textContent = now.name;
    this.list.textContent = '';
    this.rows = now.nodes.map(function (n) {
      var row = document.createElement('div');
      row.className = 'studio-row';
      row.dataset.path = n.path;
      row.style.paddingLeft = (6 + 12 * n.depth) + 'px';
      row.title = n.path;
      var name = document.createElement('span');
      name.textContent = n.name;
      row.appendChild(name);
      var kind = n.types.filter(function (t) { return t.indexOf('cc.') !== 0; })[0];
      if (kind) {
        var tag = document.createElement('span');
        tag.className = 'studio-tag';
        tag.textContent = kind;
        row.appendChild(tag);
      }
      this.list.appendChild(row);
      return row;
    }, this);
    this.highlight(this.selected);
    return true;
  };

  Tree.prototype.highlight = function (path) {
    this.selected = path;
    this.rows.forEach(function (r) {
      var on = r.dataset.path === path;
      r.classList.toggle('selected', on);
      r.setAttribute('aria-selected', on ? 'true' : 'false');
      if (on) r.scrollIntoView({ block: 'nearest' });
    });
  };

  _export('Tree', Tree);
  return { setters: [], execute: function () {} };
});
