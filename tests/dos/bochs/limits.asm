; LIMITS.COM: reads through DS, ES, FS and GS at offset 10000h, just past
; 64 KB, catching the #GP (interrupt 0Dh) such a read raises where the limit
; is 64 KB, and names the handler vector 0Dh had before. Prints e.g.
; "LIMITS: DS=64K ES=4GB FS=64K GS=64K, int 0Dh at 0070:0123"; the exit
; code has a bit set for each register whose limit reaches past 64 KB (DS 1,
; ES 2, FS 4, GS 8): 0 when real mode is as the processor starts it.
        bits 16
        cpu 386
        org 100h
        mov  ax, 350Dh
        int  21h
        mov  [old_0d], bx
        mov  [old_0d+2], es
        mov  ax, 250Dh
        mov  dx, caught
        int  21h
        push ds
        pop  es
        mov  esi, 10000h
%macro probe 2                  ; register, bit
        mov  byte [faulted], 0
        mov  word [resume], %%after
        mov  al, [%1:esi]
%%after:
        cmp  byte [faulted], 0
        jne  %%small
        or   byte [result], %2
        mov  word [text_%1+3], "4G"
        mov  byte [text_%1+5], "B"
%%small:
%endmacro
        probe ds, 1
        probe es, 2
        probe fs, 4
        probe gs, 8
        push ds
        lds  dx, [old_0d]
        mov  ax, 250Dh
        int  21h
        pop  ds
        mov  di, text_vector
        mov  ax, [old_0d+2]
        call hex4
        inc  di                 ; ':'
        mov  ax, [old_0d]
        call hex4
        mov  dx, text
        mov  ah, 09h
        int  21h
        mov  al, [result]
        mov  ah, 4Ch
        int  21h

caught: push bp                 ; a fault: go on at [resume]
        mov  bp, sp
        mov  byte [cs:faulted], 1
        push ax
        mov  ax, [cs:resume]
        mov  [bp+2], ax
        pop  ax
        pop  bp
        iret

hex4:   mov  cx, 4              ; AX as four hex digits at ES:DI
.digit: rol  ax, 4
        push ax
        and  al, 0Fh
        add  al, '0'
        cmp  al, '9'
        jbe  .put
        add  al, 7
.put:   stosb
        pop  ax
        loop .digit
        ret

old_0d: dd 0
resume: dw 0
faulted: db 0
result: db 0
text:   db "LIMITS: "
text_ds: db "DS=64K "
text_es: db "ES=64K "
text_fs: db "FS=64K "
text_gs: db "GS=64K, int 0Dh at "
text_vector: db "0000:0000", 13, 10, "$"
