// The terrains studio mode adds from its Add menu, each one node object of a scene document (the
// form cc.edit.add takes), laid out as the demo's scenes lay out theirs:
//
//   surface   a surface strip: the band straddles its curve, the texture runs along it, a collider
//   ground    a ground band under a surface strip: a group of the surface and a band that follows it
//   ring      a closed ring with its fill: a group of a MeshSprite and the ring that hands it its
//             inside
//   rope      a rope of hinged points: a strip with caps through dynamic bodies, each hinged to the
//             next, hanging from a static first point
//
//   build(kind, {at, frames, name, suffix}) → the node object, or {error} when a texture it needs
//   is not loaded. `at`: its position in the parent's space; `frames`: cc.assetManager
//   .spriteFrames(); `name`: the node's name; `suffix`: makes its ids differ from every other's,
//   so that two of one template in one scene keep their references apart.
System.register([], function (_export) {
  "use strict";

  // The terrain effect's asset (the main bundle config's "effects" entry carries the same uuid).
  var TERRAIN_EFFECT = { asset: '6f3c9a2e-8b1d-4e57-a0c4-2d9b7e15f830' };
  var UI_2D = 1 << 25, DEFAULT = 1 << 30;
  var BODY_STATIC = 0, BODY_DYNAMIC = 2;
  var TANGENT_MODE = 1, TANGENT_MODE_CENTER = 2, UV_REPEAT_GRID = 0, UV_REPEAT_LENGTH = 1;
  var ORANGE = [255, 114, 14, 200], BROWN = [123, 80, 67, 200], GREEN = [144, 209, 48, 200], ROSE = [255, 156, 156, 200];

  var KINDS = [
    { kind: 'surface', label: 'Surface strip', name: 'surface' },
    { kind: 'ground', label: 'Ground under a surface', name: 'ground and surface' },
    { kind: 'ring', label: 'Closed ring with fill', name: 'ring' },
    { kind: 'rope', label: 'Rope of hinged points', name: 'rope' }
  ];

  function Builder(frames, suffix) {
    this.byName = {};
    var self = this;
    (frames || []).forEach(function (f) { self.byName[f.name] = f; });
    this.suffix = suffix;
    this.missing = [];
  }

  Builder.prototype.frame = function (name) {
    var f = this.byName[name];
    if (!f) { this.missing.push(name); return null; }
    return { asset: f.uuid.indexOf('@') < 0 ? f.uuid + '@f9941' : f.uuid };
  };

  Builder.prototype.id = function (key) { return 'studio.' + key + this.suffix; };

  function component(nodeId, type, short, props) {
    var c = { type: type, id: nodeId + '/' + short };
    if (props) c.props = props;
    return c;
  }

  function node(name, id, position, layer, components, children, extra) {
    var n = { name: name, id: id, layer: layer, position: [position[0], position[1], 0], components: components };
    if (children && children.length) n.children = children;
    if (extra) Object.keys(extra).forEach(function (k) { n[k] = extra[k]; });
    return n;
  }

  function box(id, w, h) { return component(id, 'cc.UITransform', 'transform', { _contentSize: [w, h], _anchorPoint: [0.5, 0.5] }); }

  Builder.prototype.marker = function (terrainId, index, xy, colour, extra, nodeExtra) {
    var id = terrainId + '.gizmo_' + index;
    return node('gizmo_' + index, id, xy, DEFAULT, [
      component(id, 'cc.UIOpacity', 'opacity', { _opacity: 255 }),
      box(id, 80, 80),
      component(id, 'cc.Sprite', 'sprite', { _spriteFrame: this.frame('gizmotag'), _sizeMode: 0, _color: colour }),
      component(id, 'MoveWithTouch', 'drag')
    ].concat(extra ? extra(id) : []), null, nodeExtra ? nodeExtra(index) : null);
  };

  /** A terrain node with `fields` over the editable defaults, its markers at `points`. */
  Builder.prototype.terrain = function (name, key, fields, points, colour, markerExtra, nodeExtra) {
    var id = this.id(key);
    var props = { _spEffectAsset: TERRAIN_EFFECT, _gizmotag: this.frame('gizmotag'), _editWhenRun: true, _gizmoColor: colour };
    Object.keys(fields).forEach(function (k) { props[k] = fields[k]; });
    var self = this;
    var markers = points.map(function (p, i) { return self.marker(id, i + 1, p, colour, markerExtra, nodeExtra); });
    return node(name, id, [0, 0], UI_2D, [
      box(id, 100, 100),
      component(id, 'cc.MeshRenderer', 'renderer'),
      component(id, 'Vorlane', 'vorlane', props),
      component(id, 'cc.UIMeshRenderer', 'uimesh')
    ], markers);
  };

  Builder.prototype.group = function (name, key, at, children) {
    var id = this.id(key);
    return node(name, id, at, UI_2D, [box(id, 100, 100)], children);
  };

  var SURFACE_POINTS = [[-360, 20], [-120, -40], [120, 30], [360, -20]];

  Builder.prototype.surface = function (name, key) {
    return this.terrain(name, key, {
      _renderMode: TANGENT_MODE_CENTER, _renderUVMode: UV_REPEAT_LENGTH,
      _spFrame: this.frame('terrain-surface'), _physcisOnOff: true
    }, SURFACE_POINTS, ORANGE);
  };

  var BUILD = {
    surface: function (b, o) {
      var t = b.surface(o.name, 'surface');
      t.position = [o.at.x, o.at.y, 0];
      return t;
    },
    // The band copies the surface's points every frame and hangs under them; it comes first, so
    // the surface is drawn over its edge.
    ground: function (b, o) {
      var surface = b.surface('surface', 'ground.surface');
      var band = b.terrain('ground', 'ground.band', {
        _syncOnOff: true, _syncTarget: { node: surface.id },
        _renderMode: TANGENT_MODE, _renderUVMode: UV_REPEAT_GRID, _spFrame: b.frame('terrain-ground')
      }, [], BROWN);
      return b.group(o.name, 'ground', [o.at.x, o.at.y], [band, surface]);
    },
    ring: function (b, o) {
      var fillId = b.id('ring.fill');
      var fill = node('fill', fillId, [0, 0], UI_2D, [
        box(fillId, 200, 200),
        component(fillId, 'MeshSprite', 'fill', { _effectAsset: TERRAIN_EFFECT, _spriteFrame: b.frame('terrain-seasons-summer') }),
        component(fillId, 'cc.MeshRenderer', 'renderer'),
        component(fillId, 'cc.UIMeshRenderer', 'uimesh')
      ]);
      // Counter-clockwise from the bottom left.
      var ring = b.terrain('ring', 'ring.terrain', {
        _renderMode: TANGENT_MODE_CENTER, _renderUVMode: UV_REPEAT_LENGTH, _smoothness: 16,
        _headTailCloseOnoff: true, _innerMeshSprite: { component: fillId + '/fill' },
        _spFrame: b.frame('lowres-terrain-seasons-summer-surface'), _physcisOnOff: true, _physicsThickness: 26.9
      }, [[-170, -80], [170, -110], [130, 90], [-110, 70]], GREEN);
      return b.group(o.name, 'ring', [o.at.x, o.at.y], [fill, ring]);
    },
    // Seven points down a line, each body turned towards the next (the heading the terrain gives
    // its markers) and hinged to it there; the first is static, so the rope hangs from it.
    rope: function (b, o) {
      var step = 45, count = 7, key = 'rope';
      var tid = b.id(key);
      var points = [];
      for (var i = 0; i < count; ++i) points.push([0, 135 - i * step]);
      var t = b.terrain(o.name, key, {
        _renderMode: TANGENT_MODE_CENTER, _renderUVMode: UV_REPEAT_LENGTH, _spFrame: b.frame('vine'),
        _headTailFixedOnOff: true, _headTailFrame: b.frame('vineheadtail')
      }, points, ROSE, function (id) {
        var index = Number(id.slice(id.lastIndexOf('_') + 1));
        var parts = [
          component(id, 'cc.CircleCollider2D', 'collider', { _radius: 7.1, _restitution: 0.1, _density: 0.05, _friction: 0.2 }),
          component(id, 'cc.RigidBody2D', 'body', { _type: index === 1 ? BODY_STATIC : BODY_DYNAMIC })
        ];
        if (index < count) {
          parts.push(component(id, 'cc.HingeJoint2D', 'hinge', {
            _anchor: [step, 0, 0], _connectedAnchor: [0, 0, 0],
            _connectedBody: { component: tid + '.gizmo_' + (index + 1) + '/body' }, _collideConnected: false
          }));
        }
        return parts;
      }, function (index) { return index < count ? { angle: 270 } : null; });
      t.position = [o.at.x, o.at.y, 0];
      return t;
    }
  };

  function build(kind, options) {
    var make = BUILD[kind];
    if (!make) return { error: 'no template named ' + kind };
    var b = new Builder(options.frames, options.suffix || '');
    var made = make(b, options);
    if (b.missing.length) return { error: 'textures not loaded yet: ' + b.missing.join(', ') };
    return made;
  }

  _export({ build: build, KINDS: KINDS });
  return { setters: [], execute: function () {} };
});
