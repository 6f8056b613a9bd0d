// Bundle files: what the page fetches for the engine, and when.
//
// A bundle's config lists its files as {uuid, kind, path} (webapp/BUNDLES.md). From the moment
// the engine module runs, while the engine's WebAssembly compiles, the page fetches the settings,
// the configs and catalogues of the bundles they name, and the launch scene with the files it
// refers to. The engine starts once it has the configs and catalogues: its first frame (the
// splash) waits for no scene file. Any other scene's files are fetched when the scene is loaded
// (the engine asks through Module.fetchSceneFiles), and those of the settings' bundles in the
// background once the start is over; which files a scene needs the engine says, once it has read
// the bundles. Each file is fetched once and handed to the engine once: images first, then the
// clips that name their frames, the scene document last, so that a scene's document never
// arrives before what it refers to. A fetch that fails is forgotten, so
// the next load that needs the file asks for it again; a scene whose document or any file it
// refers to cannot be had is not handed over at all, so the engine asks for it again on its next
// load and the running scene goes on meanwhile.
System.register([], function (_export) {
  "use strict";

  return {
    execute: function () {
      function decode(bytes) { return new TextDecoder().decode(bytes); }

      // Rejects with a message that names the file, whether the server answered with an error or
      // could not be reached at all. `started`: the response of a fetch of `path` already begun.
      async function fetchBytes(path, started) {
        var response;
        try { response = await (started || fetch(path)); } catch (e) { throw new Error('cc: ' + path + ' could not be fetched (' + e.message + ')'); }
        if (!response.ok) throw new Error('cc: ' + path + ' answered ' + response.status);
        try { return new Uint8Array(await response.arrayBuffer()); } catch (e) { throw new Error('cc: ' + path + ' broke off (' + e.message + ')'); }
      }

      // Runs `task` over `items` with at most `limit` at a time.
      async function eachLimited(items, limit, task) {
        var next = 0;
        async function worker() {
          while (next < items.length) {
            var item = items[next++];
            await task(item);
          }
        }
        var workers = [];
        for (var i = 0; i < Math.max(1, Math.min(limit, items.length)); ++i) workers.push(worker());
        await Promise.all(workers);
      }

      // The bundle files of one page. `report(text)` writes a failure on the console.
      function createBundleFiles(report) {
        var fetches = {};        // path → promise of the fetch under way or done (failed ones are dropped)
        var arrived = {};        // path → bytes fetched and not yet handed to the engine
        var handedOver = {};     // path → true once the engine has the file
        var bundleFiles = {};    // uuid → entry, over every bundle config read
        var bundleEntries = {};  // bundle name → its entries, paths from the page's folder
        var bundleReads = {};    // bundle name → promise of its config (null when unusable)
        var sceneFetches = {};   // scene document path → promise of true once its files are in
        var Module = null;
        var resolveEngine, resolveBundles;
        var engineLoaded = new Promise(function (resolve) { resolveEngine = resolve; });
        var bundlesLoaded = new Promise(function (resolve) { resolveBundles = resolve; });

        function fetchOnce(path) {
          if (!fetches[path]) {
            fetches[path] = fetchBytes(path).then(function (bytes) {
              if (!handedOver[path]) arrived[path] = bytes;
            }, function (e) {
              delete fetches[path];  // the next one who needs the file fetches it again
              throw e;
            });
          }
          return fetches[path];
        }

        // Waits for every fetch, reporting the ones that failed; resolves to which came.
        function settleAll(promises) {
          return Promise.all(promises.map(function (p) {
            return p.then(function () { return true; }, function (e) { report(e.message); return false; });
          }));
        }

        function listedFiles(name, config) {
          var files = config && Array.isArray(config.files) ? config.files : [];
          var out = [];
          files.forEach(function (f) {
            if (!f || typeof f.path !== 'string') return;
            out.push({ uuid: typeof f.uuid === 'string' ? f.uuid : '', kind: String(f.kind),
              path: 'assets/' + name + '/' + f.path.replace(/^\/+/, '') });
          });
          return out;
        }

        // Fetches a bundle's config; resolves to it, or to null when it is not JSON (the engine
        // says so when it reads the bundle) or could not be fetched (asking again fetches again).
        function readConfig(name) {
          if (!bundleReads[name]) {
            bundleReads[name] = (async function () {
              var configPath = 'assets/' + name + '/config.json';
              try { await fetchOnce(configPath); } catch (e) {
                delete bundleReads[name];
                report(e.message);
                return null;
              }
              var config = null;
              try { config = JSON.parse(decode(arrived[configPath])); } catch (e) { /* reported by the engine */ }
              var entries = listedFiles(name, config);
              bundleEntries[name] = entries;
              entries.forEach(function (f) { if (f.uuid && !bundleFiles[f.uuid]) bundleFiles[f.uuid] = f; });
              return config;
            })();
          }
          return bundleReads[name];
        }

        // What the engine reads when it loads a bundle: the config, then its catalogues.
        function bundleCore(name) {
          var catalogues = (bundleEntries[name] || []).filter(function (f) { return f.kind === 'catalogue'; });
          return [{ path: 'assets/' + name + '/config.json', kind: 'config' }].concat(catalogues);
        }

        // Fetches what the engine reads when it loads a bundle: the config, then its catalogues
        // (every scene draws from them). Resolves to whether they all came.
        function readBundle(name) {
          return readConfig(name).then(function () {
            if (!bundleEntries[name]) return false;
            return settleAll(bundleCore(name).slice(1).map(function (f) { return fetchOnce(f.path); }))
              .then(function (came) { return came.every(Boolean); });
          });
        }

        function handOverRank(kind) { return kind === 'scene' ? 2 : kind === 'animation' ? 1 : 0; }

        // Gives the engine the files of `entries` that have arrived and it does not have yet, in
        // hand-over order.
        function handOver(entries) {
          entries.slice().sort(function (a, b) { return handOverRank(a.kind) - handOverRank(b.kind); })
            .forEach(function (f) {
              if (handedOver[f.path] || !arrived[f.path]) return;
              handedOver[f.path] = true;
              Module.addFile(f.path, arrived[f.path]);
              delete arrived[f.path];
            });
        }

        // The bundle entry of the file at `path`; one of `kind` when no config read lists it.
        function entryOf(path, kind) {
          for (var name in bundleEntries) {
            var list = bundleEntries[name];
            for (var i = 0; i < list.length; ++i) if (list[i].path === path) return list[i];
          }
          return { uuid: '', kind: kind, path: path };
        }

        // Fetches `entry` and, for a scene or a clip, the files the engine says it needs (the
        // engine knows the documents' format, and which of their assets it still awaits, once it
        // has read the bundles); resolves to the entries fetched. Rejects, once everything asked
        // for has settled, when `entry` or any file it needs cannot be fetched (the message names
        // each file that failed).
        async function fetchWithReferences(entry, seen) {
          if (seen[entry.path]) return [];
          seen[entry.path] = true;
          await fetchOnce(entry.path);
          var out = [entry];
          var bytes = arrived[entry.path];  // gone when another scene's fetch handed it over
          if ((entry.kind === 'scene' || entry.kind === 'animation') && bytes) {
            await bundlesLoaded;
            var failed = [];
            var lists = await Promise.all(Module.awaitedFilesOf(decode(bytes)).map(function (path) {
              return fetchWithReferences(entryOf(path, 'image'), seen).catch(function (e) { failed.push(e.message); return []; });
            }));
            if (failed.length) throw new Error(failed.join('; '));
            lists.forEach(function (l) { out = out.concat(l); });
          }
          return out;
        }

        // Fetches the scene document at `path` with what it refers to, and hands them to the
        // engine once they are all there; resolves to true, or to why not. When any cannot be had
        // nothing is handed over (the engine asks again on the scene's next load) and the console
        // says which file failed.
        function fetchScene(path) {
          if (!sceneFetches[path]) {
            sceneFetches[path] = fetchWithReferences(entryOf(path, 'scene'), {}).then(function (entries) {
              return engineLoaded.then(function () { handOver(entries); return true; });
            }, function (e) {
              delete sceneFetches[path];  // a later load of the scene tries again
              var entry = entryOf(path, 'scene');
              var why = 'cc: scene ' + (entry.uuid || path) + ' cannot load now: ' + e.message.replace(/(^|; )cc: /g, '$1');
              report(why + ' (its next load fetches again)');
              return why;
            });
          }
          return sceneFetches[path];
        }

        // Fetches the files that a scene document given as text needs (the engine says which it
        // still awaits) and hands them to the engine; resolves to true, or to why not (then
        // nothing of them is handed over).
        function fetchDocumentFiles(text) {
          return engineLoaded.then(function () { return bundlesLoaded; }).then(function () {
            var failed = [];
            return Promise.all(Module.awaitedFilesOf(text).map(function (path) {
              return fetchWithReferences(entryOf(path, 'image'), {}).catch(function (e) { failed.push(e.message); return []; });
            })).then(function (lists) {
              if (failed.length) return failed.join('; ');
              handOver([].concat.apply([], lists));
              return true;
            });
          });
        }

        // Starts fetching what the start needs: the `bundles`' configs and catalogues, then the
        // files of the scene named `launchScene`. Asking again costs nothing for what is on its way.
        function fetchStartFiles(bundles, launchScene) {
          var configs = Promise.all(bundles.map(readBundle));
          var launch = Promise.all(bundles.map(readConfig)).then(function () {
            var f = bundleFiles[launchScene];
            return f && f.kind === 'scene' ? fetchScene(f.path) : false;
          });
          return { bundles: bundles, configs: configs, launch: launch };
        }

        // The scenes of `bundles`, fetched two at a time (after the start, in the background).
        function fetchScenesOf(bundles) {
          var scenes = [];
          bundles.forEach(function (name) {
            (bundleEntries[name] || []).forEach(function (f) { if (f.kind === 'scene') scenes.push(f.path); });
          });
          return eachLimited(scenes, 2, fetchScene);
        }

        // The engine is there: files go to it from now on, and it asks for a scene's files through
        // Module.fetchSceneFiles. takeSceneRequest() answers the fetch of the last it asked for
        // (resolving to true, or to why not) and forgets it.
        var lastRequest = null;
        function engineReady(module) {
          Module = module;
          Module.fetchSceneFiles = function (name, path) {
            lastRequest = fetchScene(path).then(function (arrivedNow) {
              if (arrivedNow === true) Module.sceneFilesArrived(name);
              return arrivedNow;
            });
          };
          resolveEngine();
        }
        function takeSceneRequest() {
          var request = lastRequest;
          lastRequest = null;
          return request;
        }

        return {
          bundlesRead: function () { resolveBundles(); },  // the engine has read the settings' bundles
          fetchBytes: fetchBytes, readBundle: readBundle, bundleCore: bundleCore, handOver: handOver,
          fetchStartFiles: fetchStartFiles, fetchScenesOf: fetchScenesOf, engineReady: engineReady,
          takeSceneRequest: takeSceneRequest, fetchDocumentFiles: fetchDocumentFiles
        };
      }

      _export({ decode: decode, createBundleFiles: createBundleFiles });
    }
  };
});
