; BREAKER.COM: stays resident and, right after the first int 21h call that
; sets vector 0Dh (as the DOS programs' start-up does once their fault
; handler is in place), puts a Ctrl-C into the BIOS keyboard buffer. With
; BREAK ON, DOS finds it at the program's next call and stops the program as
; Ctrl-Break would.
;
; Assembled with -DDISK_ERROR it is DISKERR.COM: at that point it takes
; vector 24h (DOS gives the shell's back when the program ends) and from
; then on every int 13h disk call fails ("drive not ready") until DOS has
; asked about the critical error that makes; the answer is "Abort": DOS
; ends the program, and the disks work again.
        bits 16
        org 100h
start:  jmp  install

old_21: dd 0
fired:  db 0

%ifdef DISK_ERROR
old_13: dd 0
answered: db 0
hook_13:
        cmp  byte [cs:fired], 1
        jne  .chain
        cmp  byte [cs:answered], 0
        jne  .chain
        mov  ah, 80h            ; not ready
        stc
        retf 2
.chain: jmp  far [cs:old_13]
critical_error:
        mov  byte [cs:answered], 1
        mov  al, 2              ; abort
        iret
%endif

hook_21:
        cmp  ax, 250Dh
        jne  .chain
        cmp  byte [cs:fired], 0
        jne  .chain
        pushf
        call far [cs:old_21]
        push ax
        push cx
%ifdef DISK_ERROR
        push ds
        xor  ax, ax
        mov  ds, ax
        cli
        mov  word [24h*4], critical_error
        mov  [24h*4+2], cs
        sti
        pop  ds
%else
        mov  ah, 05h            ; store a key: Ctrl-C
        mov  cx, 2E03h
        int  16h
%endif
        pop  cx
        pop  ax
        mov  byte [cs:fired], 1
        iret
.chain: jmp  far [cs:old_21]
resident_end:

%macro hook 2                   ; vector, handler; the old one into old_<vector>
        mov  ax, 35%1h
        int  21h
        mov  [old_%1], bx
        mov  [old_%1+2], es
        mov  ax, 25%1h
        mov  dx, %2
        int  21h
%endmacro
install:
        hook 21, hook_21
%ifdef DISK_ERROR
        hook 13, hook_13
        mov  dx, installed_disk
%else
        mov  dx, installed_break
%endif
        mov  ah, 09h
        int  21h
        mov  dx, (resident_end - start + 100h + 15) / 16
        mov  ax, 3100h
        int  21h
installed_break: db "BREAKER: a Ctrl-C after the next program sets vector 0Dh", 13, 10, "$"
installed_disk:  db "DISKERR: disk errors after the next program sets vector 0Dh, until aborted", 13, 10, "$"
