// What a program killed inside the engine leaves: takes the mutex that guards
// one of the engine's shared lock files (in the file's header, after three
// 16-bit fields and a time stamp) as the engine takes it, prints "held" and
// waits to be killed, so the mutex stays held by a dead process.
//   lock_holder <engine lock file>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const int fd = ::open(argv[1], O_RDWR);
    if (fd < 0)
        return 1;
    void* map = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return 1;
    auto* mutex = reinterpret_cast<pthread_mutex_t*>(static_cast<char*>(map) + 16);
    if (pthread_mutex_lock(mutex) != 0)
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
