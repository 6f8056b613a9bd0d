// The inspection API: weak handles over the engine's nodes and components, the director, find and
// debug (webapp/cocos-js/cc.js lists what each offers).
//
// Point lists cross the bridge as one Float32Array of x, y, z per point.
// Handing the engine one JS object per point cost three member lookups each on the engine's
// side; packed, the list is copied in one go. Packing reads the points as the engine always
// has: an object's x, y, z where they are numbers (0 where not), an array's entries as
// numbers, z 0 when it has two. Anything else is no list of points (null), which a list
// property refuses with the usual message; so is a list whose length or entries throw when
// read. A Float32Array is copied too, so that the engine reads an array of its own: no getter
// of the caller's runs inside the engine's call. A list longer than the bridge takes is not
// packed at all: its point count goes instead, and the engine refuses it, so that nothing of
// it is copied, here or into the engine's heap.
System.register([], function (_export) {
  "use strict";

  return {
    execute: function () {
      // The length a typed array really has, whatever getter was put on the object itself.
      var typedArrayLength = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(Float32Array.prototype), 'length').get;

      // `limit`: the most points the bridge takes (Module.maxBridgePoints).
      function packPoints(value, limit) {
        try {
          if (value instanceof Float32Array) {
            var numbers = typedArrayLength.call(value);  // throws for a look-alike
            return numbers > 3 * limit ? Math.ceil(numbers / 3) : new Float32Array(value);
          }
          if (!Array.isArray(value)) return null;
          var n = value.length;  // read once: a proxy's getter may answer differently each time
          if (typeof n !== 'number' || !(n >= 0) || n !== Math.floor(n)) return null;
          if (n > limit) return n;
          if (n > 0 && (value[0] === null || typeof value[0] !== 'object')) return null;  // before allocating
          var out = new Float32Array(3 * n);
          for (var i = 0, k = 0; i < n; ++i, k += 3) {
            var p = value[i];
            if (p === null || typeof p !== 'object') return null;
            if (Array.isArray(p)) {
              if (p.length < 2) return null;
              out[k] = Number(p[0]);
              out[k + 1] = Number(p[1]);
              out[k + 2] = p.length > 2 ? Number(p[2]) : 0;
            } else {
              var x = p.x, y = p.y, z = p.z;
              out[k] = typeof x === 'number' ? x : 0;
              out[k + 1] = typeof y === 'number' ? y : 0;
              out[k + 2] = typeof z === 'number' ? z : 0;
            }
          }
          return out;
        } catch (e) {
          return null;  // a getter or trap that throws, an entry that is no number (a symbol)
        }
      }

      // The engine's Float32Array read back as {x, y, z} objects.
      function unpackPoints(packed) {
        var out = new Array(packed.length / 3);
        for (var i = 0, k = 0; k < packed.length; ++i, k += 3) out[i] = { x: packed[k], y: packed[k + 1], z: packed[k + 2] };
        return out;
      }

      // `Module`: the engine. `files`: the bundle files (takeSceneRequest). `POINTER`: the pointer
      // phases by name.
      function createInspection(Module, files, POINTER) {
        function NodeHandle(h) { this._h = h; }
        function node(h) { return h ? new NodeHandle(h) : null; }
        Object.defineProperties(NodeHandle.prototype, {
          isValid: { get: function () { return Module.nodeGet(this._h, 'name') !== null; } },
          name: { get: function () { return Module.nodeGet(this._h, 'name'); } },
          path: { get: function () { return Module.nodeGet(this._h, 'path'); } },
          layer: { get: function () { return Module.nodeGet(this._h, 'layer'); } },
          active: {
            get: function () { return Module.nodeGet(this._h, 'active'); },
            set: function (v) { Module.nodeSet(this._h, 'active', !!v); }
          },
          activeInHierarchy: { get: function () { return Module.nodeGet(this._h, 'activeInHierarchy'); } },
          position: {
            get: function () { return Module.nodeGet(this._h, 'position'); },
            set: function (v) { Module.nodeSet(this._h, 'position', v); }
          },
          worldPosition: {
            get: function () { return Module.nodeGet(this._h, 'worldPosition'); },
            set: function (v) { Module.nodeSet(this._h, 'worldPosition', v); }
          },
          angle: {
            get: function () { return Module.nodeGet(this._h, 'angle'); },
            set: function (v) { Module.nodeSet(this._h, 'angle', v); }
          },
          scale: {
            get: function () { return Module.nodeGet(this._h, 'scale'); },
            set: function (v) { Module.nodeSet(this._h, 'scale', v); }
          },
          siblingIndex: { get: function () { return Module.nodeGet(this._h, 'siblingIndex'); } },
          parent: { get: function () { return node(Module.nodeParent(this._h)); } },
          children: {
            get: function () {
              var ids = Module.nodeChildren(this._h);
              return ids === null ? null : ids.map(node);
            }
          },
          components: { get: function () { return Module.nodeComponentTypes(this._h); } }
        });
        /** The node's own editable properties: [{name, kind, unit, meaning, value}]. */
        NodeHandle.prototype.fields = function () { return Module.nodeFields(this._h); };
        NodeHandle.prototype.getComponent = function (className) {
          var h = Module.nodeComponent(this._h, String(className));
          return h ? new ComponentHandle(h) : null;
        };
        NodeHandle.prototype.getChildByName = function (name) {
          var kids = this.children || [];
          for (var i = 0; i < kids.length; ++i) if (kids[i].name === name) return kids[i];
          return null;
        };
        NodeHandle.prototype.toString = function () { return 'Node(' + this.path + ')'; };

        function ComponentHandle(h) { this._h = h; }
        Object.defineProperties(ComponentHandle.prototype, {
          isValid: { get: function () { return Module.componentInfo(this._h) !== null; } },
          type: { get: function () { var i = Module.componentInfo(this._h); return i ? i.type : null; } },
          node: { get: function () { var i = Module.componentInfo(this._h); return i ? node(i.node) : null; } },
          properties: { get: function () { var i = Module.componentInfo(this._h); return i ? i.properties : null; } },
          enabled: {
            get: function () { return Module.componentGet(this._h, 'enabled'); },
            set: function (v) { Module.componentSet(this._h, 'enabled', !!v, null); }
          }
        });
        ComponentHandle.prototype.get = function (property) {
          var v = Module.componentGet(this._h, String(property));
          return v instanceof Float32Array ? unpackPoints(v) : v;
        };
        /** Every property with its metadata and value: [{name, kind, meaning, unit, min, max, step,
         *  enum: [{name, value}], refClass, readOnly, value}] (docs/fields.md lists the same). */
        ComponentHandle.prototype.fields = function () {
          var list = Module.componentFields(this._h);
          if (list) list.forEach(function (f) { if (f.value instanceof Float32Array) f.value = unpackPoints(f.value); });
          return list;
        };
        ComponentHandle.prototype.set = function (property, value) {
          return Module.componentSet(this._h, String(property), value, packPoints(value, Module.maxBridgePoints));
        };

        var director = {
          getScene: function () { return node(Module.sceneHandle()); },
          // False when the scene is unknown or broken. True when it loads: at once when its files
          // are in, otherwise once they have been fetched; onLaunched(null, scene) is called after
          // that. When its files cannot be fetched the running scene goes on, the console names the
          // file, and onLaunched gets the error; the next load fetches them again.
          loadScene: function (name, onLaunched) {
            name = String(name);
            files.takeSceneRequest();  // one the engine made on its own is not this load's
            var ok = Module.loadScene(name);
            var fetching = files.takeSceneRequest();  // set when the engine asked for the scene's files
            if (ok && typeof onLaunched === 'function') {
              Promise.resolve(fetching === null ? true : fetching).then(function (arrivedNow) {
                if (arrivedNow !== true) {
                  onLaunched(new Error(arrivedNow), null);
                  return;
                }
                requestAnimationFrame(function () { onLaunched(null, director.getScene()); });
              });
            }
            return ok;
          },
          // The running scene as a scene document (JSON text), or null.
          sceneDocument: function () { return Module.sceneDocument(); },
          // Runs the scene document `text` once the files it needs are in; resolves to whether it
          // runs. A refused one leaves the running scene, and the console says why.
          loadSceneDocument: function (text, source) {
            text = String(text);
            source = String(source || 'scene document');
            return files.fetchDocumentFiles(text).then(function (arrivedNow) {
              if (arrivedNow !== true) {
                console.error('cc: ' + source + ' cannot load now: ' + arrivedNow.replace(/(^|; )cc: /g, '$1'));
                return false;
              }
              return Module.loadSceneDocument(text, source);
            });
          }
        };

        function find(path) { return node(Module.findNode(String(path))); }

        var debug = {
          /** CPU time of the last frames (update + physics + render submission), ms, oldest first. */
          frameStats: function () { return Module.frameStats(); },
          /** Clock times (performance.now(), ms) of the splash start and the first scene frame. */
          startupTimes: function () { return Module.startupTimes(); },
          /** Wasm heap size and allocated bytes, live textures and meshes of the render device. */
          memoryStats: function () { return Module.memoryStats(); },
          /** Injects a pointer event at canvas pixels (y down); type "down"/"start", "move", "up"/"end", "cancel". */
          touch: function (type, x, y, id) {
            var t = typeof type === 'number' ? type : POINTER[type];
            if (t === undefined) throw new Error('cc.debug.touch: unknown type ' + type);
            Module.pointer(t, id || 0, x, y);
          },
          module: Module
        };

        return { director: director, find: find, debug: debug };
      }

      _export({ createInspection: createInspection, packPoints: packPoints });
    }
  };
});
