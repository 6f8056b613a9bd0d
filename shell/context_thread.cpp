/*
 * Builds the application context on a short-lived thread with a stack size of its own, and ends
 * the process with a one-line message if that fails. The job lives on the caller's stack, carrying
 * the factory in and the context or error text out; the join before it is read orders the accesses
 * without a lock.
 */
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "run.h"

namespace vorlane {
namespace {

struct ContextJob {
  ContextFactory factory = nullptr;
  std::optional<AppContext> context;
  std::optional<std::string> panic;  ///< set when the factory threw
};

void* context_thread_main(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  pthread_setname_np(pthread_self(), kContextThreadName);  // seen by ps, top and debuggers
  // An exception escaping a thread's start routine would terminate the process, so its text is
  // carried back for the caller to report.
  try {
    job->context.emplace(job->factory());
  } catch (const std::exception& e) {
    job->panic = e.what();
  } catch (...) {
    job->panic = "unknown exception";
  }
  return nullptr;
}

}  // namespace

void fatal(const std::string& message) {
  std::string line = message;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';  // one line, whatever the cause's text holds
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::exit(kFatalExitStatus);
}

AppContext build_context_on_thread(ContextFactory factory) {
  ContextJob job;
  job.factory = factory;

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int status = pthread_attr_setstacksize(&attr, kContextThreadStackBytes);
  pthread_t thread{};
  if (status == 0) status = pthread_create(&thread, &attr, context_thread_main, &job);
  pthread_attr_destroy(&attr);
  if (status != 0) {
    fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(status));
  }
  pthread_join(thread, nullptr);

  if (job.panic) fatal("generated application context panicked during creation: " + *job.panic);
  // With no panic the factory has returned, so the optional holds a value.
  return std::move(*job.context);
}

}  // namespace vorlane
