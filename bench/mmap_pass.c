/* mmap_pass FILE: maps FILE and reads every byte of it (an XOR of its
 * 64-bit words), the floor of a scan that copies nothing, for the
 * whole-program timings of compare_tools.sh, which compiles it. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
int main(int argc, char** argv) {
    int fd = open(argv[1], O_RDONLY);
    struct stat st;
    fstat(fd, &st);
    const uint64_t* p = mmap(NULL, st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    uint64_t x = 0;
    for (size_t i = 0; i < (size_t)st.st_size / 8; ++i)
        x ^= p[i];
    printf("%llx\n", (unsigned long long)x);
    return 0;
}
