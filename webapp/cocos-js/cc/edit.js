// The edits of the running scene (cc.edit): each call is one undoable step of the engine's edit
// history, the same one the studio panel and the tests use. Nodes are named by their path from
// the scene root; every call answers whether it did the edit, and a refused one says why on the
// console. `packPoints` is the inspection part's: point lists cross the bridge packed.
System.register([], function (_export) {
  "use strict";

  return {
    execute: function () {
      function createEdit(Module, packPoints) {
        return {
          move: function (path, x, y) { return Module.editMove(String(path), Number(x), Number(y)); },
          /** A node's own field other than its position: 'angle' (degrees), 'scale' ({x, y, z}), 'active'. */
          node: function (path, key, value) {
            var v = value !== null && typeof value === 'object' ? value : { x: value };
            var z = typeof v.z === 'number' ? v.z : 1;
            if (key === 'active') v = { x: value ? 1 : 0 };
            return Module.editNodeField(String(path), String(key), Number(v.x), Number(v.y === undefined ? 0 : v.y), Number(z));
          },
          set: function (path, component, property, value) {
            return Module.editSet(String(path), String(component), String(property), value,
              packPoints(value, Module.maxBridgePoints));
          },
          insertMarker: function (terrainPath, x, y) {
            return Module.editInsertMarker(String(terrainPath), Number(x), Number(y));
          },
          remove: function (path) { return Module.editRemove(String(path)); },
          duplicate: function (path) { return Module.editDuplicate(String(path)); },
          /** Adds a node described as in a scene document ({name, position, components, children}). */
          add: function (parentPath, nodeObject) {
            var text = typeof nodeObject === 'string' ? nodeObject : JSON.stringify(nodeObject);
            return Module.editAdd(parentPath ? String(parentPath) : '', String(text));
          },
          undo: function () { return Module.editUndo(); },
          redo: function () { return Module.editRedo(); },
          canUndo: function () { return Module.editCanUndo(); },
          canRedo: function () { return Module.editCanRedo(); },
          beginGroup: function (label) { Module.editBeginGroup(label ? String(label) : ''); },
          endGroup: function () { Module.editEndGroup(); },
          /** Edits since the scene was loaded or marked saved. */
          dirty: function () { return Module.editDirty(); },
          markSaved: function () { Module.editMarkSaved(); },
          steps: function () { return Module.editSteps(); },
          /** While on, every drag of a marker or a ball is one step. */
          studio: function (on) { Module.editStudio(!!on); },
          /** The running scene as the scene writer writes it (cc.director.sceneDocument()). */
          document: function () { return Module.sceneDocument(); }
        };
      }

      _export({ createEdit: createEdit });
    }
  };
});
