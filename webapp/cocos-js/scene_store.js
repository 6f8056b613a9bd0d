// Saving and opening scene documents from the page (System.register module, no imports):
//
//   var scenes = await System.import('./cocos-js/scene_store.js');
//   await scenes.listScenes()              {store: true, demo: ['scene_START', …], examples: [...], saved: ['my_hills']}
//   await scenes.openExample(name)         reads the bundle "examples" and runs its scene `name`
//   await scenes.readScene('my_hills')     the document's text (a saved one, else a demo scene's)
//   await scenes.saveScene('my_hills', t)  {ok, status, message}; stored, or downloaded as a file
//   await scenes.saveCurrentScene(name)    saveScene(name, cc.director.sceneDocument())
//   await scenes.openScene(text, source)   runs the document; false when the engine refused it
//   await scenes.openSceneFile()           a file picker, then openScene
//   scenes.openDroppedFiles(target)        files dropped on `target` are opened
//
// Where documents are stored: at /scenes/ of the page's own origin, answered by the desktop app
// and by `vorlane-serve --scenes DIR`. A write carries the token that the server hands only to its
// own page (GET /scenes/token). Without a store (a plain dev server) a save is a download and
// documents come in through the file picker or a drop.
//
// The desktop app started with --scene FILE answers /scenes/launch with that file's document;
// openLaunchScene() runs it once the splash is over (application.js calls it after the start).
System.register([], function (_export) {
  "use strict";

  var TOKEN_HEADER = 'X-Vorlane-Token';
  var MAX_SCENE_BYTES = 4 * 1024 * 1024;  // as the store (shell/scene_store.h)
  var storeToken = null;  // promise of the token, or of null when there is no store

  function engine() {
    if (!window.cc || !window.cc.director) throw new Error('scene store: the engine has not started');
    return window.cc;
  }

  // The token, when the page's origin has a scene store: a plain dev server answers an unknown
  // path with the page itself, so only a bare 64-digit hexadecimal text counts.
  function token() {
    if (!storeToken) {
      storeToken = fetch('scenes/token', { cache: 'no-store' }).then(function (r) {
        return r.ok ? r.text() : '';
      }).then(function (text) {
        return /^[0-9a-f]{64}$/.test(text) ? text : null;
      }, function () { return null; });
    }
    return storeToken;
  }

  function failure(status, message) {
    console.error(message);
    return { ok: false, status: status, message: message };
  }

  // The scenes a bundle's config lists, {name, path}; none when it cannot be read.
  function bundleScenes(bundle) {
    return fetch('assets/' + bundle + '/config.json').then(function (r) { return r.ok ? r.json() : { files: [] }; })
      .then(function (config) {
        return (Array.isArray(config.files) ? config.files : [])
          .filter(function (f) { return f && f.kind === 'scene' && typeof f.uuid === 'string'; })
          .map(function (f) { return { name: f.uuid, path: 'assets/' + bundle + '/' + String(f.path).replace(/^\/+/, '') }; });
      }, function () { return []; });
  }
  function demoScenes() { return bundleScenes('main'); }

  // An example scene: its bundle is read first (once), then the scene loads like the demo's.
  async function openExample(name) {
    var cc = engine();
    if (!(await cc.assetManager.loadBundle('examples'))) throw new Error('scene store: the examples could not be read');
    return new Promise(function (resolve) {
      if (!cc.director.loadScene(String(name), function (err) { resolve(!err); })) resolve(false);
    });
  }

  async function listScenes() {
    var demo = await demoScenes();
    var examples = await bundleScenes('examples');
    var saved = [];
    var store = (await token()) !== null;
    if (store) {
      var r = await fetch('scenes/', { cache: 'no-store' });
      if (r.ok) {
        var body = await r.json();
        if (body && Array.isArray(body.scenes)) saved = body.scenes;
      }
    }
    return { store: store, demo: demo.map(function (d) { return d.name; }),
      examples: examples.map(function (d) { return d.name; }), saved: saved };
  }

  async function readScene(name) {
    name = String(name);
    if ((await token()) !== null) {
      var r = await fetch('scenes/' + encodeURIComponent(name) + '.json', { cache: 'no-store' });
      if (r.ok) return r.text();
      if (r.status !== 404) throw new Error('scene store: ' + (await r.text()).trim());
    }
    var demo = (await demoScenes()).filter(function (d) { return d.name === name; })[0];
    if (!demo) throw new Error("scene store: no scene named '" + name + "'");
    var answer = await fetch(demo.path);
    if (!answer.ok) throw new Error('scene store: ' + demo.path + ' answered ' + answer.status);
    return answer.text();
  }

  function download(name, text) {
    var url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
    var link = document.createElement('a');
    link.href = url;
    link.download = name + '.json';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  }

  async function saveScene(name, text) {
    name = String(name);
    text = String(text);
    var secret = await token();
    if (secret === null) {
      download(name, text);
      return { ok: true, status: 0, message: 'downloaded as ' + name + '.json', downloaded: true };
    }
    // The store refuses a larger one before reading it, and may close the connection on the rest
    // of the body, which the page would see as a failed request instead of the store's answer.
    var bytes = new Blob([text]).size;
    if (bytes > MAX_SCENE_BYTES) {
      return failure(413, 'scene store: ' + name + ' has ' + bytes + ' bytes, more than the ' + MAX_SCENE_BYTES + ' a scene may have');
    }
    var headers = { 'Content-Type': 'application/json' };
    headers[TOKEN_HEADER] = secret;
    var r;
    try {
      r = await fetch('scenes/' + encodeURIComponent(name) + '.json', { method: 'PUT', headers: headers, body: text });
    } catch (e) {
      return failure(0, 'scene store: the save of ' + name + ' did not reach the store (' + e.message + ')');
    }
    if (!r.ok) return failure(r.status, (await r.text()).trim() || 'scene store: the save answered ' + r.status);
    return { ok: true, status: r.status, message: 'saved as ' + name };
  }

  function saveCurrentScene(name) {
    var text = engine().director.sceneDocument();
    if (text === null) return Promise.resolve(failure(0, 'scene store: no scene runs, nothing to save'));
    return saveScene(name, text).then(function (result) {
      if (result.ok && engine().edit) engine().edit.markSaved();  // cc.edit.dirty() counts from here
      return result;
    });
  }

  function openScene(text, source) {
    return engine().director.loadSceneDocument(String(text), source);
  }

  function openFile(file) {
    return file.text().then(function (text) { return openScene(text, file.name); });
  }

  function openSceneFile() {
    return new Promise(function (resolve) {
      var input = document.createElement('input');
      input.type = 'file';
      input.accept = '.json,application/json';
      input.onchange = function () {
        resolve(input.files && input.files[0] ? openFile(input.files[0]) : false);
      };
      input.click();
    });
  }

  function openDroppedFiles(target) {
    target.addEventListener('dragover', function (e) { e.preventDefault(); });
    target.addEventListener('drop', function (e) {
      e.preventDefault();
      var file = e.dataTransfer && e.dataTransfer.files ? e.dataTransfer.files[0] : null;
      if (file) openFile(file);
    });
  }

  // Waits for the first frame of the launch scene (the splash is over), then runs the document the
  // app was started with, if any. Resolves to whether one ran.
  async function openLaunchScene() {
    var r;
    try { r = await fetch('scenes/launch', { cache: 'no-store' }); } catch (e) { return false; }
    if (!r.ok || !/^application\/json/.test(r.headers.get('content-type') || '')) return false;
    var text = await r.text();
    await new Promise(function (resolve) {
      (function poll() {
        var cc = window.cc;
        var times = cc && cc.debug ? cc.debug.startupTimes() : null;
        if (times && times.firstSceneFrame >= 0) resolve();
        else requestAnimationFrame(poll);
      })();
    });
    return openScene(text, 'the scene the app was started with');
  }

  return {
    setters: [],
    execute: function () {
      _export({
        listScenes: listScenes, readScene: readScene, saveScene: saveScene, saveCurrentScene: saveCurrentScene,
        openScene: openScene, openSceneFile: openSceneFile, openDroppedFiles: openDroppedFiles,
        openLaunchScene: openLaunchScene, openExample: openExample
      });
    }
  };
});
