# Toolchain of the real-mode DOS programs (TINTKIT.EXE, TINTARY.EXE):
#
#   cmake -S . -B build-dos -DCMAKE_TOOLCHAIN_FILE=cmake/dos.cmake
#
# g++ -m16 writes 386 code that runs in a 16-bit segment (every pointer a
# 32-bit offset from DS, see pc/dos/start.asm); nasm assembles the start-up
# and the interrupt calls; ld lays out the MZ file by a linker script and
# objcopy takes its bytes. Needs g++-multilib (gnu/stubs-32.h) and nasm.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_NASM_COMPILER nasm)
set(CMAKE_ASM_NASM_OBJECT_FORMAT elf32)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(TINTARAY_DOS ON CACHE BOOL "Build the real-mode DOS programs" FORCE)

# The flags are not the cache's: CMakeLists.txt applies them to every target
# of the DOS build, so a build folder configured before takes them as they
# are now. -Os keeps the viewer's code in one segment.
# -fno-pie -fno-pic: Debian's g++ builds PIE by default, whose relocations do
# not fit 16-bit fields. -mstringop-strategy=libcall: inlined rep movs/stos
# would use 16-bit SI, DI and CX and wrap at 64 KB; the library calls are
# 32-bit (pc/dos/real_calls.asm).
# -mpreferred-stack-boundary=2: no code here needs 16-byte stack alignment,
# and realigning costs 2 KB of the viewer's one code segment; -mregparm=3
# (arguments in EAX, EDX, ECX, which pc/dos/real_calls.asm follows) saves
# 3 KB more of it. -flto with -finline-limit=4: the whole program optimized
# at once, with little inlining, takes the viewer's code from 63 KB to 47 KB
# (the services a DOS build answers with a constant fold away).
set(TINTARAY_DOS_COMPILE_OPTIONS
    -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
    -fno-pie -fno-pic -ffunction-sections -fdata-sections -fno-threadsafe-statics
    -mstringop-strategy=libcall -fno-stack-protector -mpreferred-stack-boundary=2 -mregparm=3
    -finline-limit=4 -flto -DTINTARAY_DOS)
set(TINTARAY_DOS_LINK_OPTIONS
    -m16 -mregparm=3 -Os -flto -finline-limit=4 -nostdlib -no-pie -static -Wl,--gc-sections
    -Wl,--build-id=none -Wl,-z,noexecstack -Wl,--no-warn-rwx-segments)
