# cmake -DOUTPUT=<file> -DINPUTS=<a;b;...> -DBANNER=<text> -P concat.cmake
# Writes the inputs one after the other into OUTPUT, each behind a comment naming it.
file(WRITE ${OUTPUT} "/* ${BANNER} */\n")
foreach(input ${INPUTS})
  file(READ ${input} content)
  get_filename_component(name ${input} NAME)
  file(APPEND ${OUTPUT} "\n/* ${name} */\n${content}\n")
endforeach()
