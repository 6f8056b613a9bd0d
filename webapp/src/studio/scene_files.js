// Saving and opening scenes from studio mode, through the page's scene store
// (cocos-js/scene_store.js): Save asks for a name (the store's safe names), Open lists the demo's
// scenes, the saved ones and the examples (the bundle "examples", which the demo's menu does not
// offer); opening another scene over unsaved edits asks first. The result of
// each, or the loader's message when it refused a document, goes to `report(text, failed)`.
System.register(['../../cocos-js/scene_store.js'], function (_export) {
  "use strict";

  var store;
  // As the store checks them (shell/scene_store.h): 1 to 64 of A-Z a-z 0-9 _ -.
  var SAFE_NAME = /^[A-Za-z0-9_-]{1,64}$/;

  function nameProblem(name) {
    if (SAFE_NAME.test(name)) return '';
    if (!name) return 'a name, please';
    if (name.length > 64) return 'at most 64 characters';
    return 'only letters A–Z a–z, digits, _ and - (no spaces, dots or slashes)';
  }

  /** Runs `run` (a promise maker) and collects the errors the console gets meanwhile. */
  async function withErrors(run) {
    var errors = [], error = console.error;
    console.error = function () { errors.push(Array.prototype.join.call(arguments, ' ')); return error.apply(console, arguments); };
    try { return { result: await run(), errors: errors }; }
    catch (e) { errors.push(String(e && e.message || e)); return { result: false, errors: errors }; }
    finally { console.error = error; }
  }

  /** A .json file the user picks, or null when the picker is cancelled. */
  function pickFile() {
    return new Promise(function (resolve) {
      var input = document.createElement('input');
      input.type = 'file';
      input.accept = '.json,application/json';
      input.addEventListener('change', function () { resolve(input.files && input.files[0] ? input.files[0] : null); });
      input.addEventListener('cancel', function () { resolve(null); });
      input.click();
    });
  }

  function SceneFiles(cc, dialog, report) {
    this.cc = cc;
    this.dialog = dialog;
    this.report = report;
    this.name = null;       // the name the running scene was opened or saved under
    this.sceneSeen = null;  // the scene that name belongs to
  }

  /** The name to offer for a save: the one the scene was opened or saved under, else its own. */
  SceneFiles.prototype.currentName = function () {
    var scene = this.cc.director.getScene();
    var doc = scene ? scene.path + '|' + scene.name : null;
    if (this.sceneSeen !== null && doc !== this.sceneSeen) this.name = null;  // another scene runs
    return this.name || (scene && SAFE_NAME.test(scene.name) ? scene.name : 'my_scene');
  };

  SceneFiles.prototype.remember = function (name) {
    var scene = this.cc.director.getScene();
    this.name = name;
    this.sceneSeen = scene ? scene.path + '|' + scene.name : null;
  };

  SceneFiles.prototype.save = async function () {
    var name = await this.dialog.ask({
      title: 'Save scene as', yes: 'Save', value: this.currentName(),
      text: 'Letters, digits, _ and -, up to 64.', check: nameProblem
    });
    if (name === null) return false;
    var r = await store.saveCurrentScene(name);
    this.report(r.message, !r.ok);
    if (r.ok) this.remember(name);
    return r.ok;
  };

  /** Asks before unsaved edits are lost; true when there are none or the user lets them go. */
  SceneFiles.prototype.mayLeave = function (what) {
    if (!this.cc.edit.dirty()) return Promise.resolve(true);
    var scene = this.cc.director.getScene();
    return this.dialog.confirm({
      title: 'Unsaved edits', yes: 'Leave', no: 'Stay',
      text: (scene ? scene.name : 'The scene') + ' has edits that are not saved. ' + what + ' and lose them?'
    });
  };

  /**
   * Asks before the window closes over unsaved edits: save them first, close without them, or
   * stay. True when the window may close (no edits, saved, or let go).
   */
  SceneFiles.prototype.mayClose = async function () {
    if (!this.cc.edit.dirty()) return true;
    var scene = this.cc.director.getScene();
    var answer = await this.dialog.decide({
      title: 'Unsaved edits',
      text: (scene ? scene.name : 'The scene') + ' has edits that are not saved. Save them before closing?',
      answers: [
        { label: 'Save…', value: 'save', primary: true },
        { label: 'Close without saving', value: 'discard' },
        { label: 'Cancel', value: null }
      ]
    });
    if (answer === 'discard') return true;
    if (answer === 'save') return (await this.save()) && !this.cc.edit.dirty();
    return false;
  };

  SceneFiles.prototype.open = async function () {
    var list = await store.listScenes();
    var choice = await this.dialog.choose({
      title: 'Open scene',
      groups: [
        { title: 'Demo scenes', items: list.demo.map(function (n) { return { label: n, value: 'demo:' + n }; }) },
        { title: 'Saved scenes', items: list.saved.map(function (n) { return { label: n, value: 'saved:' + n }; }) },
        // After the saved ones, so that the keys that reach a saved scene stay as they were.
        { title: 'Examples', items: (list.examples || []).map(function (n) { return { label: n, value: 'example:' + n }; }) },
        { title: 'Elsewhere', items: [{ label: 'A file…', value: 'file:' }] }
      ],
      text: list.store ? '' : 'No scene store here: Save downloads a file, and Open reads one.'
    });
    if (choice === null) return false;
    if (!(await this.mayLeave('Open another scene'))) return false;
    var kind = choice.slice(0, choice.indexOf(':')), name = choice.slice(choice.indexOf(':') + 1);
    var file = kind === 'file' ? await pickFile() : null;
    if (kind === 'file' && !file) return false;
    var cc = this.cc;
    var outcome = await withErrors(function () {
      if (kind === 'demo') {
        return new Promise(function (resolve) {
          if (!cc.director.loadScene(name, function (err) { resolve(!err); })) resolve(false);
        });
      }
      if (kind === 'example') return store.openExample(name);
      if (kind === 'file') return file.text().then(function (text) { return store.openScene(text, file.name); });
      return store.readScene(name).then(function (text) { return store.openScene(text, name + '.json'); });
    });
    if (outcome.result) {
      this.remember(kind === 'file' ? null : name);
      this.report('opened ' + (file ? file.name : name), false);
    } else {
      this.report(outcome.errors.join(' ') || 'could not open ' + (file ? file.name : name), true);
    }
    return outcome.result;
  };

  _export({ SceneFiles: SceneFiles, nameProblem: nameProblem });
  return {
    setters: [function (m) { store = m; }],
    execute: function () {}
  };
});
