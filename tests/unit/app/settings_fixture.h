// The project's settings document, trimmed to the sections the engine reads, as a test fixture.
#pragma once

// A 4 × 2 red PNG stands in for the splash logo.
#define VL_TEST_LOGO_PNG \
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAYAAAB/qH1jAAAAEklEQVR4nGP4z8DwHxkzoAsAAA8hD/EEN8afAAAAAElFTkSuQmCC"

// Supplies one complete settings document that the start-up and parsing tests share, so their
// expected numbers come from here: a 2000 ms splash begun at 1000 must end at 3000, and layer
// OBJECTS sits at bit 14. The raw string closes around the logo macro and reopens after it, so
// that adjacent literals join into one JSON text; both delimiters must stay for it to parse.
// Background channels are fractions of 255, so 0.0157, 0.0353 and 0.0392 give 4, 9 and 10. Several
// values differ from the engine's defaults, which lets a test tell a value that was read from a
// fallback.
inline constexpr const char* kProjectSettings = R"({
  "CocosEngine": "3.8.6",
  "engine": {
    "debug": false, "platform": "web-mobile",
    "customLayers": [ { "name": "OBJECTS", "bit": 14 } ],
    "sortingLayers": [ { "id": 0, "name": "default", "value": 0 },
                       { "id": 1, "name": "MeshRenderSortingLayer1", "value": 1 },
                       { "id": 4, "name": "MeshRenderSortingLayer2", "value": 2 } ],
    "macros": { "BATCHER2D_MEM_INCREMENT": 2048 },
    "builtinAssets": []
  },
  "assets": { "server": "", "remoteBundles": [], "subpackages": [],
              "preloadBundles": [ { "bundle": "main" } ], "bundleVers": {}, "preloadAssets": [],
              "projectBundles": [ "internal", "main" ], "downloadMaxConcurrency": 15 },
  "scripting": { "scriptPackages": [ "../src/chunks/bundle.js" ] },
  "launch": { "launchScene": "db://assets/vorlane-sample/scene_START.scene" },
  "screen": { "exactFitScreen": true, "designResolution": { "width": 1280, "height": 720, "policy": 3 },
              "orientation": "landscape" },
  "rendering": { "renderPipeline": "", "customPipeline": true, "effectSettingsPath": "src/effect.bin" },
  "splashScreen": { "displayRatio": 1, "totalTime": 2000,
                    "logo": { "type": "default", "image": ")" VL_TEST_LOGO_PNG R"(" },
                    "background": { "type": "default",
                                    "color": { "x": 0.01568627450980392, "y": 0.03529411764705882,
                                               "z": 0.0392156862745098, "w": 0.00392156862745098 } },
                    "watermarkLocation": "default", "autoFit": true },
  "physics": { "physicsEngine": "physics-ammo", "gravity": { "x": 0, "y": -10, "z": 0 },
               "allowSleep": true, "sleepThreshold": 0.1, "autoSimulation": true,
               "fixedTimeStep": 0.0166667, "maxSubSteps": 1,
               "defaultMaterial": "ba21476f-2866-4f81-9c4d-6e359316e448",
               "collisionGroups": [ { "index": 1, "name": "OBJECT" }, { "index": 2, "name": "GROUND" } ],
               "collisionMatrix": { "0": 1, "1": 4, "2": 2 } }
})";
