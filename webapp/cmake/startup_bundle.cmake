# cmake -DOUTPUT=<file> -DROOT=<folder> -DMODULES=<a;b;...> -P startup_bundle.cmake
#
# Writes the start-up modules MODULES (paths under ROOT, as the page serves them) into one classic
# script, each as it is, behind a comment naming it. The script keeps each module's registration
# (its System.register([...], declare) call) under the module's address, resolved against the
# page's, and hooks the module loader's instantiate step: a module kept here is taken from here
# when it is first imported instead of being fetched, once; its body still runs only then, in the
# same order as when each was fetched on its own. Any other module is fetched as before.
file(WRITE ${OUTPUT} "/* The page's start-up modules in one script (webapp/cmake/startup_bundle.cmake) */\n"
  "(function (System) {\n"
  "  var kept = Object.create(null);\n"
  "  var prototype = Object.getPrototypeOf(System);\n"
  "  var instantiate = prototype.instantiate;\n"
  "  prototype.instantiate = function (url) {\n"
  "    var registration = kept[url];\n"
  "    if (!registration) return instantiate.apply(this, arguments);\n"
  "    delete kept[url];\n"
  "    return registration;\n"
  "  };\n"
  "  function as(path, module) {\n"
  "    var url = new URL(path, document.baseURI).href;\n"
  "    var register = System.register;\n"
  "    System.register = function (deps, declare, metas) { kept[url] = [deps, declare, metas]; };\n"
  "    try { module(); } finally { System.register = register; }\n"
  "  }\n")
foreach(module ${MODULES})
  file(READ ${ROOT}/${module} content)
  file(APPEND ${OUTPUT} "\n/* ${module} */\nas('${module}', function () {\n${content}});\n")
endforeach()
file(APPEND ${OUTPUT} "})(System);\n")
