// Attaches to a database through the embedded engine once and detaches: the
// sign-in runs it first, with a time limit, to learn whether the engine on this
// PC answers at all. A program killed while it held one of the engine's shared
// locks (the files in its lock folder) can leave every later attachment waiting
// for good; this process is then the one left waiting, and is ended.
//   qvl-attach-probe <database file>     (account on stdin: user, then password, a line each)
// Exit 0: attached; 3: the engine answered with a refusal (its text on stdout).
#include <ibase.h>

#ifdef __linux__
#include <sys/prctl.h>
#include <csignal>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
#ifdef __linux__
    // Ends with the program that started it: a probe left by a program killed
    // meanwhile would hold the database file, and the next start would find
    // it in use by another engine.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 2;
#endif
    std::string user, password;
    std::getline(std::cin, user);
    std::getline(std::cin, password);
    if (user.size() > 255 || password.size() > 255)
        return 2;
    std::string dpb(1, char(isc_dpb_version1));
    dpb += char(isc_dpb_user_name);
    dpb += char(user.size());
    dpb += user;
    dpb += char(isc_dpb_password);
    dpb += char(password.size());
    dpb += password;
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (isc_attach_database(status, 0, argv[1], &db, short(dpb.size()), dpb.data())) {
        char line[1024];
        const ISC_STATUS* p = status;
        while (fb_interpret(line, sizeof line, &p))
            std::printf("%s\n", line);
        return 3;
    }
    isc_detach_database(status, &db);
    std::printf("attached\n");
    return 0;
}
