/*
 * Keeps the program's one notification service and one start task in function-local statics, each
 * empty until something is installed.
 */
#include "platform/notifications.h"

namespace hokm {

namespace {
std::unique_ptr<NotificationService>& Installed() {
  static std::unique_ptr<NotificationService> s;
  return s;
}
std::function<void()>& StartTask() {
  static std::function<void()> t;
  return t;
}
}  // namespace

NotificationService* NotificationService::Get() {
  return Installed().get();
}

void NotificationService::Install(std::unique_ptr<NotificationService> service) {
  Installed() = std::move(service);
}

void NotificationService::SetStartTask(std::function<void()> task) {
  StartTask() = std::move(task);
}

void NotificationService::RunStartTask() {
  // Calling an empty std::function throws, so an unset task is skipped.
  if (StartTask()) StartTask()();
}

}  // namespace hokm
