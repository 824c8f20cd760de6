; timer_interrupt.asm - a hardware timer interrupt handler
; Clock: the usual 1000 ms shows the handler step by step;
; the program ends after about a minute.
;
; While interrupts are enabled (STI), the hardware timer interrupts
; the program every few seconds: it pushes IP and jumps to the
; address held in cell 02, the interrupt vector. The handler ends
; with IRET, which pops IP, so the program goes on where it was.
; The interrupt does not save the flags: the handler does, with
; PUSHF and POPF. Keep the handler short: the next interrupt may
; come before it has finished.
; The handler counts the interrupts in DL. The main program looks
; at the count with interrupts off (CLI), so that the count cannot
; change between the look and the decision; after five interrupts
; it stops. A timer tick that finds interrupts off is lost. Give
; the timer 5 seconds or more: the handler takes four clock ticks.

	JMP	Start		; 00: jump over the vector
	DB	50		; 02: the vector, the handler is at 50
Start:
	STI			; interrupts on: the timer may come now
	INC	BL		; the main program's own work: counting
	NOP
	CLI			; interrupts off while we look at the count
	CMP	DL,5		; five interrupts yet?
	JS	Start		; fewer than five: go round again
	HALT			; DL is exactly 5

	ORG	50
	PUSHF			; keep the main program's flags
	INC	DL		; count this interrupt
	POPF			; give the flags back
	IRET			; back to where the program was
	END
