; arithmetic.asm - arithmetic and the status flags
; Clock: the usual 1000 ms, one step a second, or press Step:
; watch each result and its flags as it comes (19 steps).
;
; Every calculation sets the flags in SR from its result:
;   Z (02)  the result is zero
;   S (08)  the result is negative: -128..-1, the bytes 80..FF
;   O (04)  the true result does not fit in -128..127
; After each calculation PUSHF copies SR onto the stack, so the
; RAM view keeps a record of the flags: cells BF, BE, BD and BC.
; Numbers are hexadecimal: 15 means 21 decimal.

	MOV	AL,15		; AL = 15 (21)
	MOV	BL,27		; BL = 27 (39)
	ADD	AL,BL		; AL = 3C (60): positive, no flag set
	PUSHF			; [BF] = 00

	SUB	AL,3C		; AL = 00: the Z flag is set
	PUSHF			; [BE] = 02

	MOV	CL,5
	SUB	CL,8		; 5 - 8 = -3, stored as FD: the S flag
	PUSHF			; [BD] = 08

	MOV	DL,7F		; 127, the largest positive byte
	ADD	DL,1		; 128 does not fit: O and S, DL = 80 (-128)
	PUSHF			; [BC] = 0C

	MOV	AL,7
	MUL	AL,6		; AL = 2A (42)
	MOV	BL,2A
	DIV	BL,5		; BL = 08: 42 / 5, the remainder is lost
	MOV	CL,2A
	MOD	CL,5		; CL = 02: the remainder of 42 / 5
	HALT
	END
