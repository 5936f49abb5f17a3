; V86RUN.COM PROGRAM [ARGUMENTS]: runs a DOS program in virtual-8086 mode, as
; EMM386 or a Windows DOS box would, to test that the program refuses to
; start there. DOSBox has no such memory manager, so this is a minimal one:
; it loads PROGRAM (function 4B01h), switches to protected mode and enters
; the program in virtual-8086 mode with IOPL 3 and interrupts masked. Every
; interrupt then reaches a ring-0 handler here, which serves int 21h
; functions 09h and 40h (the program's messages, kept in a buffer) and 4Ch
; (its exit) itself; anything else ends the run as a fault. Back in real
; mode it writes what the program wrote, and exits with the program's exit
; code (255 after a fault).
        bits 16
        cpu 386
        org 100h

CODE32  equ 08h
DATA32  equ 10h
CODE16  equ 18h
DATA16  equ 20h
FLAT    equ 28h
TSS     equ 30h

start:
        mov  sp, stack_top
        mov  word [kept], 0             ; .bss is whatever the last program left
        mov  bx, 1000h                  ; keep 64 KB, the rest for the program
        mov  ah, 4Ah
        int  21h
        call parse_tail
        mov  [block_tail+2], cs
        mov  [block_fcb1+2], cs
        mov  [block_fcb2+2], cs
        mov  ax, 4B01h                  ; load, do not execute
        mov  dx, program_name
        mov  bx, load_block
        int  21h
        jnc  .loaded
        mov  dx, load_failed
        mov  ah, 09h
        int  21h
        mov  ax, 4C7Fh
        int  21h
.loaded:
        mov  ah, 62h                    ; the program's PSP is current now
        int  21h
        mov  [child_psp], bx
        mov  [saved_sp], sp
        mov  [real_segment], cs
        call build_tables
        cli
        in   al, 21h
        mov  [pic_masks], al
        in   al, 0A1h
        mov  [pic_masks+1], al
        mov  al, 0FFh
        out  21h, al
        out  0A1h, al
        o32 lgdt [gdt_pointer]
        o32 lidt [idt_pointer]
        mov  eax, cr0
        or   al, 1
        mov  cr0, eax
        jmp  dword CODE32:protected

; The program's name (the first word of the tail) and its own tail.
parse_tail:
        mov  si, 81h
        mov  di, program_name
.skip:  lodsb
        cmp  al, ' '
        je   .skip
.name:  cmp  al, ' '
        je   .tail
        cmp  al, 0Dh
        je   .tail
        stosb
        lodsb
        jmp  .name
.tail:  mov  byte [di], 0
        dec  si
        mov  di, child_tail+1
        xor  cx, cx
.copy:  lodsb
        stosb
        cmp  al, 0Dh
        je   .done
        inc  cx
        jmp  .copy
.done:  mov  [child_tail], cl
        ret

; Descriptor bases are this program's segment; the IDT sends every vector
; to its stub.
build_tables:
        xor  eax, eax
        mov  ax, cs
        shl  eax, 4
        mov  [base], eax
        mov  di, gdt+CODE32
        call set_base
        mov  di, gdt+DATA32
        call set_base
        mov  di, gdt+CODE16
        call set_base
        mov  di, gdt+DATA16
        call set_base
        mov  eax, [base]
        add  eax, tss
        mov  di, gdt+TSS
        call set_base_eax
        mov  eax, [base]
        add  eax, gdt
        mov  [gdt_pointer+2], eax
        mov  eax, [base]
        add  eax, idt
        mov  [idt_pointer+2], eax
        mov  dword [tss+4], ring0_stack_top      ; ESP0
        mov  word [tss+8], DATA32                ; SS0
        mov  word [tss+102], 104                 ; no I/O map
        mov  di, idt
        mov  ax, stubs
        mov  cx, 256
.gate:  mov  [di], ax
        mov  word [di+2], CODE32
        mov  word [di+4], 0EE00h                 ; present, DPL 3, 32-bit interrupt gate
        mov  word [di+6], 0
        add  ax, STUB_BYTES
        add  di, 8
        loop .gate
        ret
set_base:
        mov  eax, [base]
set_base_eax:
        mov  [di+2], ax
        shr  eax, 16
        mov  [di+4], al
        mov  [di+7], ah
        ret

        bits 32
protected:
        mov  ax, DATA32
        mov  ds, ax
        mov  es, ax
        mov  ss, ax
        mov  esp, ring0_stack_top
        mov  ax, TSS
        ltr  ax
        push dword 2                    ; no nested task: IRETD returns to the frame
        popfd
        movzx eax, word [child_psp]
        push eax                        ; GS
        push eax                        ; FS
        push eax                        ; DS
        push eax                        ; ES
        movzx ebx, word [load_ss]
        push ebx
        movzx ebx, word [load_sp]
        push ebx
        push dword 23002h               ; VM, IOPL 3, interrupts off
        movzx ebx, word [load_cs]
        push ebx
        movzx ebx, word [load_ip]
        push ebx
        iretd

STUB_BYTES equ 10
stubs:
%assign vector 0
%rep 256
        push strict dword vector
        jmp  strict near handler
%assign vector vector+1
%endrep

; [esp] vector, then the pushes of pushad, then EIP, CS, EFLAGS, ESP, SS,
; ES, DS, FS, GS of the program (for a software interrupt, no error code).
handler:
        pushad
        mov  ax, DATA32                 ; the processor left DS null
        mov  ds, ax
        mov  es, ax
        mov  ebx, [esp+32]
        cmp  ebx, 21h
        jne  fault
        mov  eax, [esp+28]
        cmp  ah, 4Ch
        je   .exit
        cmp  ah, 09h
        je   .text
        cmp  ah, 40h
        je   .write
        jmp  fault
.text:  movzx esi, word [esp+60]        ; DS:DX up to "$"
        shl  esi, 4
        movzx edx, word [esp+20]
        add  esi, edx
        mov  ax, FLAT
        mov  fs, ax
.char:  mov  al, [fs:esi]
        cmp  al, '$'
        je   .resume
        call keep
        inc  esi
        jmp  .char
.write: movzx esi, word [esp+60]        ; CX bytes from DS:DX; AX = CX
        shl  esi, 4
        movzx edx, word [esp+20]
        add  esi, edx
        movzx ecx, word [esp+24]
        mov  [esp+28], cx
        mov  ax, FLAT
        mov  fs, ax
        jecxz .resume
.byte:  mov  al, [fs:esi]
        call keep
        inc  esi
        loop .byte
.resume:
        popad
        add  esp, 4
        iretd
.exit:  mov  [exit_code], al
        jmp  to_real
fault:  mov  byte [exit_code], 255
        jmp  to_real
keep:   movzx edi, word [kept]
        cmp  edi, KEPT_BYTES
        jae  .full
        mov  [kept_text+edi], al
        inc  word [kept]
.full:  ret
to_real:
        mov  ax, DATA16
        mov  ds, ax
        mov  es, ax
        mov  fs, ax
        mov  gs, ax
        mov  ss, ax
        jmp  CODE16:real16

        bits 16
real16:
        mov  eax, cr0
        and  al, 0FEh
        mov  cr0, eax
        jmp  far [cs:real_jump]
real:
        mov  ax, cs
        mov  ds, ax
        mov  es, ax
        mov  ss, ax
        mov  sp, [saved_sp]
        o32 lidt [real_idt]
        mov  al, [pic_masks]
        out  21h, al
        mov  al, [pic_masks+1]
        out  0A1h, al
        sti
        mov  ah, 50h                    ; this program's PSP again
        mov  bx, cs
        int  21h
        mov  es, [child_psp]            ; free the program and its environment
        push es
        mov  es, [es:2Ch]
        mov  ah, 49h
        int  21h
        pop  es
        mov  ah, 49h
        int  21h
        mov  ah, 40h
        mov  bx, 1
        mov  cx, [kept]
        mov  dx, kept_text
        int  21h
        mov  ah, 4Ch
        mov  al, [exit_code]
        int  21h

real_jump:      dw real
real_segment:   dw 0
real_idt:       dw 3FFh
                dd 0
load_failed:    db "V86RUN: the program could not be loaded", 13, 10, "$"

        align 8
gdt:    dq 0
        dw 0FFFFh, 0, 9A00h, 0040h      ; CODE32: 32-bit code, 64 KB
        dw 0FFFFh, 0, 9200h, 00CFh      ; DATA32: 4 GB from our base
        dw 0FFFFh, 0, 9A00h, 0000h      ; CODE16
        dw 0FFFFh, 0, 9200h, 0000h      ; DATA16
        dw 0FFFFh, 0, 9200h, 00CFh      ; FLAT: 4 GB from 0
        dw 103, 0, 8900h, 0000h         ; TSS
gdt_pointer:    dw 55
                dd 0
idt_pointer:    dw 256*8-1
                dd 0

load_block:     dw 0                    ; the environment of this program
block_tail:     dw child_tail, 0
block_fcb1:     dw fcb, 0
block_fcb2:     dw fcb, 0
load_sp:        dw 0
load_ss:        dw 0
load_ip:        dw 0
load_cs:        dw 0
fcb:            times 16 db 0

section .bss
base:           resd 1
child_psp:      resw 1
saved_sp:       resw 1
pic_masks:      resb 2
exit_code:      resb 1
kept:           resw 1
program_name:   resb 128
child_tail:     resb 130
        alignb 16
tss:            resb 104
        alignb 8
idt:            resb 256*8
KEPT_BYTES equ 1024
kept_text:      resb KEPT_BYTES
                resb 1024
ring0_stack_top:
                resb 1024
stack_top:
