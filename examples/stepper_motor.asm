; stepper_motor.asm - turn the stepper motor on port 05 both ways
; Clock: 125 ms (Fast three times) turns it in about 25 s;
; at the usual 1000 ms each half step takes seconds.
;
; The low four bits of the byte sent to port 05 switch the motor's
; four coils. Stepping through the half-step sequence
;   1, 3, 2, 6, 4, C, 8, 9
; turns the rotor 5 degrees anticlockwise at each step; the same
; sequence backwards turns it clockwise. A pattern that is not a
; neighbour of the last one is refused and the rotor stays put.
; The sequence is a table at 50; BL holds the position in it.

	MOV	BL,0		; at pattern 1, the rotor's start
	MOV	CL,C		; twelve half steps anticlockwise
Forward:
	INC	BL
	AND	BL,7		; after the eighth pattern comes the first
	CALL	30		; send pattern number BL
	DEC	CL
	JNZ	Forward
	MOV	[40],AL		; [40] = 04, the pattern reached

	MOV	CL,6		; six half steps back, clockwise
Back:
	DEC	BL
	AND	BL,7		; before the first pattern comes the eighth
	CALL	30
	DEC	CL
	JNZ	Back
	HALT			; at pattern 8: 30 degrees anticlockwise

; The subroutine: send the pattern at position BL of the table.
	ORG	30
	PUSH	BL		; copy BL to DL through the stack
	POP	DL
	ADD	DL,50		; DL: the pattern's address
	MOV	AL,[DL]
	OUT	05
	RET

	ORG	50
	DB	1
	DB	3
	DB	2
	DB	6
	DB	4
	DB	C
	DB	8
	DB	9
	END
