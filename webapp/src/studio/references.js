// The scene's candidates for a node or component reference field, for the inspector's picker:
// for a component reference, the nodes that carry a component of the field's class; for a node
// reference that must carry a Vorlane (its meaning names one, as a follow target does), the
// nodes carrying a Vorlane other than the one being edited; for any other node reference, every
// node but that one. Paths, in tree order.
System.register([], function (_export) {
  "use strict";

  function nodesOf(cc) {
    var out = [];
    var scene = cc.director.getScene();
    if (!scene) return out;
    (function walk(node) {
      node.children.forEach(function (child) {
        out.push({ path: child.path, types: child.components || [] });
        walk(child);
      });
    })(scene);
    return out;
  }

  /** The class a candidate must carry, or '' for any node. */
  function requiredClass(f) {
    if (f.kind === 'component') return f.refClass || '';
    return /\bVorlane\b/.test(f.meaning || '') ? 'Vorlane' : '';
  }

  /** Paths of the nodes `f` (a field of the node at `ownPath`) may refer to. */
  function candidates(cc, f, ownPath) {
    var cls = requiredClass(f);
    return nodesOf(cc).filter(function (n) {
      if (f.kind === 'node' && n.path === ownPath) return false;
      return !cls || n.types.indexOf(cls) >= 0;
    }).map(function (n) { return n.path; });
  }

  /** The path a reference value names: a node's path, a component's node, or '' for none. */
  function pathOf(v) {
    if (typeof v === 'string') return v;
    if (v && typeof v === 'object' && typeof v.node === 'string') return v.node;
    return '';
  }

  /** The value the bridge takes for choosing `path` ('' for none) in field `f`. */
  function valueFor(f, path) {
    if (!path) return null;
    return f.kind === 'component' ? { node: path, type: f.refClass } : path;
  }

  _export({ candidates: candidates, pathOf: pathOf, valueFor: valueFor });
  return { setters: [], execute: function () {} };
});
