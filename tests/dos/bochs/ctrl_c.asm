; BREAKER.COM: stays resident and, right after the first int 21h call that
; sets vector 0Dh (as the DOS programs' start-up does once their fault
; handler is in place), puts a Ctrl-C into the BIOS keyboard buffer. With
; BREAK ON, DOS finds it at the program's next call and stops the program as
; Ctrl-Break would.
        bits 16
        org 100h
start:  jmp  install

old_21: dd 0
fired:  db 0

hook_21:
        cmp  ax, 250Dh
        jne  .chain
        cmp  byte [cs:fired], 0
        jne  .chain
        mov  byte [cs:fired], 1
        pushf
        call far [cs:old_21]
        push ax
        push cx
        mov  ah, 05h            ; store a key: Ctrl-C
        mov  cx, 2E03h
        int  16h
        pop  cx
        pop  ax
        iret
.chain: jmp  far [cs:old_21]
resident_end:

install:
        mov  ax, 3521h
        int  21h
        mov  [old_21], bx
        mov  [old_21+2], es
        mov  ax, 2521h
        mov  dx, hook_21
        int  21h
        mov  dx, installed
        mov  ah, 09h
        int  21h
        mov  dx, (resident_end - start + 100h + 15) / 16
        mov  ax, 3100h
        int  21h
installed: db "BREAKER: a Ctrl-C after the next program sets vector 0Dh", 13, 10, "$"
