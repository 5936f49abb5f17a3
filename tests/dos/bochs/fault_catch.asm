; GPCATCH.COM: stays resident and turns a general protection fault in real
; mode (an offset past a segment's limit: interrupt 0Dh) into the end of the
; program that made it, with exit code 13 and a line on standard output
; naming CS:IP and the code bytes there. Without it the faulting instruction
; would run again and again and the boot would never end. Vector 0Dh is also
; IRQ 5's: when the interrupt controller has IRQ 5 in service, the old
; handler gets it.
        bits 16
        cpu 386
        org 100h
start:  jmp  install

old_0d: dd 0

handler:
        push ax
        mov  al, 0Bh            ; OCW3: read the in-service register
        out  20h, al
        in   al, 20h
        test al, 20h
        pop  ax
        jz   fault
        jmp  far [cs:old_0d]
fault:  mov  bp, sp             ; IP, CS, FLAGS of the faulting instruction
        push cs
        pop  es
        mov  di, line_cs
        mov  ax, [ss:bp+2]
        call hex4
        inc  di                 ; ':'
        mov  ax, [ss:bp]
        call hex4
        mov  di, line_code
        lds  si, [ss:bp]
        mov  cx, 8
.byte:  lodsb
        call hex2
        inc  di                 ; ' '
        loop .byte
        push cs
        pop  ds
        sti                     ; DOS and the disk need interrupts
        mov  dx, line
        mov  cx, line_end - line
        mov  bx, 1
        mov  ah, 40h
        int  21h
        mov  ax, 4C0Dh
        int  21h

hex4:   push ax                 ; AX as four hex digits at ES:DI
        mov  al, ah
        call hex2
        pop  ax
hex2:   push ax                 ; AL as two
        shr  al, 4
        call hex1
        pop  ax
hex1:   and  al, 0Fh
        add  al, '0'
        cmp  al, '9'
        jbe  .digit
        add  al, 7
.digit: stosb
        ret

line:   db 13, 10, "GPCATCH: #GP at "
line_cs: db "0000:0000, code "
line_code: db "00 00 00 00 00 00 00 00", 13, 10
line_end:
resident_end:

install:
        mov  ax, 350Dh
        int  21h
        mov  [old_0d], bx
        mov  [old_0d+2], es
        mov  ax, 250Dh
        mov  dx, handler
        int  21h
        mov  dx, installed
        mov  ah, 09h
        int  21h
        mov  dx, (resident_end - start + 100h + 15) / 16
        mov  ax, 3100h
        int  21h
installed: db "GPCATCH: a #GP in real mode ends the program with exit code 13", 13, 10, "$"
