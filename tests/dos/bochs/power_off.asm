; OFF.COM: powers the emulated PC off, the last line of every test boot.
; The APM BIOS first (connect its real-mode interface, then set the power
; state of all devices to off), which the emulator's BIOS answers through
; its shutdown port; should that return, the shutdown port itself; then halt.
        bits 16
        org 100h
        mov  ax, 5300h          ; APM present?
        xor  bx, bx
        int  15h
        jc   .port
        mov  ax, 5301h          ; connect the real-mode interface
        xor  bx, bx
        int  15h
        mov  ax, 530Eh          ; driver version 1.2
        xor  bx, bx
        mov  cx, 0102h
        int  15h
        mov  ax, 5307h          ; power state of all devices: off
        mov  bx, 0001h
        mov  cx, 0003h
        int  15h
.port:  mov  dx, 8900h
        mov  si, shutdown
        mov  cx, shutdown_end - shutdown
.next:  lodsb
        out  dx, al
        loop .next
        cli
.halt:  hlt
        jmp  .halt
shutdown: db "Shutdown"
shutdown_end:
