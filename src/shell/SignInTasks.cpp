/*
 * The list sits in a function-local static, created at first use, and run() leaves it filled for
 * later sign-ins.
 */
#include "shell/SignInTasks.h"

#include "ui/SafeConnect.h"

#include <vector>

namespace SignInTasks {
namespace {
std::vector<Task>& tasks()
{
    static std::vector<Task> t;
    return t;
}
}

void add(Task task)
{
    tasks().push_back(std::move(task));
}

void run(const QSqlDatabase& db)
{
    for (const Task& t : tasks())
        runGuarded([&] { t(db); });
}

}
