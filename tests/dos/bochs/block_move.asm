; I15TSR.COM: stays resident and, after every int 13h disk call, moves one
; word of extended memory through the BIOS (int 15h function 87h), as a disk
; cache without XMS does. The BIOS switches to protected mode for the move
; and comes back to real mode with segment limits of 64 KB, which ends any
; unreal mode the interrupted program had.
        bits 16
        cpu 386
        org 100h
start:  jmp  install

old_13: dd 0

hook_13:
        pushf
        call far [cs:old_13]
        pushf                   ; the flags of the disk call go back
        push ax
        push cx
        push si
        push es
        push cs
        pop  es
        mov  si, descriptors
        mov  cx, 1              ; one word, from 1 MB to 1 MB + 16
        mov  ah, 87h
        int  15h
        pop  es
        pop  si
        pop  cx
        pop  ax
        popf
        retf 2

        align 8
descriptors:
        dq 0, 0                 ; the BIOS fills the null and GDT entries
        dw 0FFFFh, 0, 9310h, 0  ; source at 100000h, 64 KB
        dw 0FFFFh, 10h, 9310h, 0; destination at 100010h
        dq 0, 0                 ; the BIOS's code and stack
resident_end:

install:
        mov  ax, 3513h
        int  21h
        mov  [old_13], bx
        mov  [old_13+2], es
        mov  ax, 2513h
        mov  dx, hook_13
        int  21h
        mov  dx, installed
        mov  ah, 09h
        int  21h
        mov  dx, (resident_end - start + 100h + 15) / 16
        mov  ax, 3100h
        int  21h
installed: db "I15TSR: a BIOS block move after every int 13h call", 13, 10, "$"
