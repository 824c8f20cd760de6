; counted_loop.asm - a loop with a counter
; Clock: 1000 ms to follow each step (34 steps, half a minute);
; at 250 ms (Fast twice) it is done in under ten seconds.
;
; Adds the numbers 10 down to 1 (decimal) and keeps the total
; in cell 40: 55 decimal, 37 hexadecimal.
; DEC sets the Z flag when the counter reaches zero, and JNZ
; jumps back for as long as Z is clear.

	MOV	AL,0		; AL: the running total
	MOV	CL,A		; CL: the counter, 0A = 10 decimal
Again:
	ADD	AL,CL		; add the counter to the total
	DEC	CL		; count down
	JNZ	Again		; round again until CL is zero
	MOV	[40],AL		; keep the total: [40] = 37
	HALT
	END
