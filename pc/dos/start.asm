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
        global _start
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
