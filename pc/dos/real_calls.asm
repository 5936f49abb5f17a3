; The BIOS and DOS calls of the DOS layer, and the string moves g++ calls.
;
; The C++ code is built with -mregparm=3: the first three arguments come in
; EAX, EDX and ECX, the result goes back in EAX; EBX, ESI, EDI, EBP, DS and
; ES are kept.
;
; void real_int10(Regs*), real_int16(Regs*), real_int21(Regs*):
;   struct Regs { u16 ax, bx, cx, dx, si, di, ds, es, flags; }, on the
;   caller's stack (so below 64 KB of DS = SS), its address in EAX. The
;   registers go in as given and come back as the interrupt left them.
;   A BIOS or a driver may have switched to protected mode and back on the
;   way, leaving 64 KB segment limits: unreal mode is entered again.
        bits 16
        cpu 386
        extern enter_unreal_mode

%macro REAL_INTERRUPT 1
        global real_int%1
real_int%1:
        push ebp
        push ebx
        push esi
        push edi
        push ds
        push es
        mov  si, ax
        push si                         ; the Regs address, kept past the interrupt
        mov  es, [si+14]
        mov  ax, [si+0]
        mov  bx, [si+2]
        mov  cx, [si+4]
        mov  dx, [si+6]
        mov  di, [si+10]
        push word [si+12]
        mov  si, [si+8]
        pop  ds
        int  %1h
        push ds
        push si
        mov  si, ss                     ; some BIOSes do not keep BP: the address
        mov  ds, si                     ; comes back from the stack
        mov  si, sp
        mov  si, [si+4]
        pop  word [si+8]
        pop  word [si+12]
        pop  bp                          ; drop the address, keeping the flags
        mov  [si+0], ax
        mov  [si+2], bx
        mov  [si+4], cx
        mov  [si+6], dx
        mov  [si+10], di
        mov  [si+14], es
        pushf
        pop  word [si+16]
        call enter_unreal_mode
        pop  es
        pop  ds
        pop  edi
        pop  esi
        pop  ebx
        pop  ebp
        o32 ret
%endmacro

        section .text.real_calls progbits alloc exec nowrite align=1
        REAL_INTERRUPT 10
        REAL_INTERRUPT 16
        REAL_INTERRUPT 21

; memcpy, memmove and memset with 32-bit addresses and counts (the a32
; prefix): the 16-bit forms g++ would inline address only 64 KB.
        section .text.string_moves progbits alloc exec nowrite align=1
        global memcpy, memmove, memset
memcpy:
memmove:
        push esi
        push edi
        mov  edi, eax
        mov  esi, edx
        cmp  edi, esi
        jbe  .forward
        lea  esi, [esi+ecx-1]
        lea  edi, [edi+ecx-1]
        std
        a32 rep movsb
        cld
        jmp  .done
.forward:
        a32 rep movsb
.done:  pop  edi
        pop  esi
        o32 ret

memset:
        push edi
        mov  edi, eax
        xchg eax, edx                   ; the byte to AL, the result kept in EDX
        a32 rep stosb
        mov  eax, edx
        pop  edi
        o32 ret
