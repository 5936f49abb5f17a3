; Start-up of the DOS programs (g++ -m16 code, built with nasm).
;
; Memory model. g++ -m16 writes 386 code whose every pointer is a 32-bit
; offset from DS, and it never addresses data through CS. DS = SS = the
; program's data segment; data the program allocates from DOS (function 48h)
; lies above it, the BIOS data area, the PSP and video memory below it or far
; above it, all reached as 32-bit offsets from DS (below DS through the
; 32-bit wrap of base + offset). A real 386 in real mode faults on an offset
; beyond 64 KB, so the start-up first enters "unreal mode": a brief switch to
; protected mode loads DS, ES, FS, GS and SS with 4 GB limits, which they keep
; back in real mode, where loading a segment register changes only its base.
; That switch is impossible under a virtual-8086 monitor (EMM386, QEMM, a
; Windows DOS box): there the program refuses to start, with exit code 1.
; Anything else that switches to protected mode and back (a BIOS block move,
; int 15h function 87h, as disk caches and RAM drives without XMS do it)
; comes back with 64 KB limits, so unreal mode is entered again after every
; BIOS and DOS call (real_calls.asm), and for the program's lifetime an
; int 0Dh handler mends a limit fault of the program's own code that a
; driver caused in between, from a hardware interrupt.
; Far pointers were the other way, but g++ has no far data, and rewriting the
; system code for them would split it from the Linux build.
;
; Layout (from the linker script): CS = the code segment; the data segment
; lies __text_paragraphs behind it (0 when code and data share one segment).
; The stack is the data segment's own; ESP's upper half stays 0, because
; BIOS and DOS handlers push through SP alone. g++ -m16 calls with 32-bit
; near calls and returns (66 E8 / 66 C3) and keeps 32-bit stack slots.
        bits 16
        cpu 386
        section .text.start progbits alloc exec nowrite align=1
        global _start, enter_unreal_mode
        extern main, __bss_start, __bss_end, __stack_top, __program_paragraphs, __text_paragraphs
        extern dos_psp_segment, dos_program_paragraphs

_start:
        call check_processor            ; returns only on a 386 in real mode
        call enter_unreal_mode
        mov  bx, es                     ; DOS hands over DS = ES = PSP
        mov  ax, cs
        add  ax, __text_paragraphs      ; the data segment
        cli
        mov  ss, ax
        mov  esp, __stack_top
        sti
        mov  ds, ax
        mov  es, ax
        cld
        mov  di, __bss_start            ; zero .bss (below 64 KB of DS)
        mov  cx, __bss_end
        sub  cx, di
        xor  al, al
        rep  stosb
        mov  [dos_psp_segment], bx      ; in .bss itself
        ; Keep only the PSP, the image, .bss and the stack: the rest of memory
        ; is for function 48h.
        mov  bx, __program_paragraphs   ; counted from CS
        mov  ax, cs
        sub  ax, [dos_psp_segment]
        add  bx, ax
        mov  [dos_program_paragraphs], bx
        mov  es, [dos_psp_segment]
        mov  ah, 4Ah
        int  21h
        call install_fault_handler
        mov  ax, ds
        mov  es, ax
        xor  ebp, ebp
        call dword main
        mov  ah, 4Ch                    ; AL = main's result
        int  21h

; An 8086 keeps FLAGS bits 12-15 set; a 286 in real mode keeps them clear.
; Only a 386 or later lets bits 12-14 (IOPL, NT) be set. A set PE bit of the
; machine status word means that this real-mode code runs in virtual-8086
; mode under a monitor.
check_processor:
        pushf
        pop  ax
        mov  cx, ax
        and  ax, 0FFFh
        push ax
        popf
        pushf
        pop  ax
        and  ax, 0F000h
        cmp  ax, 0F000h
        je   .not_386
        or   cx, 7000h
        push cx
        popf
        pushf
        pop  ax
        test ax, 7000h
        jz   .not_386
        smsw ax
        test al, 1
        jnz  .virtual_8086
        ret
.not_386:
        mov  dx, not_386_text
        jmp  refuse
.virtual_8086:
        mov  dx, virtual_8086_text
refuse:
        push cs
        pop  ds
        mov  ah, 09h
        int  21h
        mov  ax, 4C01h
        int  21h

; Loads 4 GB limits into DS, ES, FS, GS and SS and returns to real mode with
; every segment register as it was. The descriptor's B bit stays 0, so the
; stack is still addressed through SP. Interrupts are off meanwhile, and
; NMIs cannot be masked here, but the switch lasts a few instructions.
enter_unreal_mode:
        push ds
        push es
        xor  eax, eax
        mov  ax, cs
        shl  eax, 4
        add  eax, gdt
        mov  [cs:gdt_base], eax
        cli
        o32 lgdt [cs:gdt_pointer]
        mov  bx, ss
        mov  eax, cr0
        or   al, 1
        mov  cr0, eax
        jmp  short .protected           ; the 386 wants a jump after the switch
.protected:
        mov  dx, flat_selector
        mov  ds, dx
        mov  es, dx
        mov  fs, dx
        mov  gs, dx
        mov  ss, dx
        and  al, 0FEh
        mov  cr0, eax
        jmp  short .real
.real:
        mov  ss, bx
        xor  dx, dx
        mov  fs, dx
        mov  gs, dx
        sti
        pop  es
        pop  ds
        ret

; The limit fault handler takes vector 0Dh for as long as the program runs.
; DOS leaves every program, whether it returns, is stopped by Ctrl-Break or
; aborted after a critical error, through the terminate address in its PSP;
; that address now leads to restore_on_exit first.
install_fault_handler:
        push es
        mov  ax, 350Dh
        int  21h
        mov  [cs:old_0d], bx
        mov  [cs:old_0d+2], es
        mov  es, [dos_psp_segment]
        mov  eax, [es:0Ah]
        mov  [cs:old_terminate], eax
        mov  word [es:0Ah], restore_on_exit
        mov  [es:0Ch], cs
        push ds
        push cs
        pop  ds
        mov  dx, limit_fault
        mov  ax, 250Dh
        int  21h
        pop  ds
        pop  es
        ret

; Runs once the program has ended, on the parent's stack; the program's
; memory is free but not yet reused. Every register and flag goes on as DOS
; left it.
restore_on_exit:
        pushf
        push eax
        push es
        xor  ax, ax
        mov  es, ax
        mov  eax, [cs:old_0d]
        cli
        mov  [es:0Dh*4], eax
        pop  es
        pop  eax
        popf
        jmp  far [cs:old_terminate]

; Interrupt 0Dh is IRQ 5 and, in real mode, #GP: an offset past a segment's
; limit, with CS:IP at the faulting instruction. A fault of this program's
; code, where DS or ES is found to have a 64 KB limit again and unreal mode
; mends that, is retried. Everything else goes to the handler that was there
; before: so does a fault that 4 GB limits do not explain, which would
; otherwise be retried for ever.
limit_fault:
        push ax
        mov  al, 0Bh                    ; OCW3: read the in-service register
        out  20h, al
        in   al, 20h
        test al, 20h                    ; IRQ 5 in service
        jnz  .chain
        cmp  byte [cs:probing], 0
        jne  .probe_faulted
        push bp
        mov  bp, sp                     ; BP, AX, then IP, CS, FLAGS
        mov  ax, cs
        cmp  [ss:bp+6], ax
        jne  .not_mended
        call small_limits
        jnc  .not_mended
        pushad
        push fs
        push gs
        call enter_unreal_mode
        pop  gs
        pop  fs
        popad
        call small_limits
        jc   .not_mended                ; unreal mode could not be entered
        pop  bp
        pop  ax
        iret
.not_mended:
        pop  bp
.chain: pop  ax
        jmp  far [cs:old_0d]
.probe_faulted:                         ; the probe's read is skipped
        push bp
        mov  bp, sp
        mov  byte [cs:probing], 2
        add  word [ss:bp+4], PROBE_BYTES
        pop  bp
        pop  ax
        iret

; Carry set when a read through DS or ES just past 64 KB faults.
small_limits:
        push esi
        push ax
        mov  esi, 10000h
        mov  byte [cs:probing], 1
.ds:    mov  al, [ds:esi]
.ds_end:
        cmp  byte [cs:probing], 1
        jne  .small
.es:    mov  al, [es:esi]
.es_end:
        cmp  byte [cs:probing], 1
        jne  .small
        mov  byte [cs:probing], 0
        pop  ax
        pop  esi
        clc
        ret
.small: mov  byte [cs:probing], 0
        pop  ax
        pop  esi
        stc
        ret
PROBE_BYTES equ .ds_end - .ds
%if .es_end - .es != PROBE_BYTES
%error "both probes must be as long"
%endif

probing:        db 0
old_0d:         dd 0
old_terminate:  dd 0

        align 8
gdt:    dq 0
        ; base 0, limit FFFFFh pages (4 GB), present data read/write, B = 0
        dw 0FFFFh, 0
        db 0, 92h, 8Fh, 0
flat_selector equ 8
gdt_pointer:
        dw 15
gdt_base:
        dd 0

not_386_text:
        db "This program needs an 80386 or later processor.", 13, 10, "$"
virtual_8086_text:
        db "This program runs in real mode only: start it from plain DOS,", 13, 10
        db "without EMM386 or another memory manager, not in a Windows DOS box.", 13, 10, "$"
