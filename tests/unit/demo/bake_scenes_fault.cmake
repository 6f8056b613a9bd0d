# vorlane-bake-scenes on a scene whose terrains make collider holders that the document does not
# declare (the script renamed them): it names the fault, writes nothing for the scene and ends
# with a failure status, so the build stops instead of shipping a document without outlines.
#   cmake -DTOOL=<vorlane-bake-scenes> -DROOT=<repository> -DDATA=<scene data folder> -DWORK=<scratch folder> -P …
file(REMOVE_RECURSE ${WORK})
file(GLOB documents ${DATA}/*.json)
file(COPY ${documents} DESTINATION ${WORK}/data)
file(READ ${WORK}/data/scene_BASE1.json text)
string(REPLACE "\"name\": \"physicContainerNode\"" "\"name\": \"renamedHolder\"" text "${text}")
file(WRITE ${WORK}/data/scene_BASE1.json "${text}")

execute_process(COMMAND ${TOOL} ${ROOT} ${WORK}/data ${WORK}/out scene_BASE1
  RESULT_VARIABLE status ERROR_VARIABLE messages)
if(status EQUAL 0)
  message(FATAL_ERROR "the bake succeeded on a document that lacks its collider holders:\n${messages}")
endif()
if(NOT messages MATCHES "scene_BASE1: terrain '[^']+': its refresh made a collider on 'physicContainerNode' that the document does not declare")
  message(FATAL_ERROR "the fault is not named:\n${messages}")
endif()
if(EXISTS ${WORK}/out/scene_BASE1.json)
  message(FATAL_ERROR "a document was written for the faulty scene")
endif()
