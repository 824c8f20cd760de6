; subroutines.asm - subroutines and the stack
; Clock: the usual 1000 ms, or press Step, to watch the stack
; grow and shrink (20 steps).
;
; CALL pushes the address of the next instruction onto the stack
; and jumps; RET pops it and carries on there. CALL takes the
; subroutine's address as a number, so ORG places the subroutine
; at a known address: 30.
; The stack starts at BF and grows downwards. PUSH and POP save
; and restore a register the subroutine needs for itself.

	MOV	BL,77		; BL holds something the caller needs
	MOV	AL,3
	CALL	30		; AL := 3 squared
	MOV	[40],AL		; [40] = 09
	MOV	AL,5
	CALL	30		; AL := 5 squared
	MOV	[41],AL		; [41] = 19 (25 decimal)
	HALT			; BL is still 77, SP is back at BF

; The subroutine: AL := AL * AL. BL is used and given back.
	ORG	30
	PUSH	BL		; save BL on the stack
	PUSH	AL		; copy AL to BL through the stack
	POP	BL
	MUL	AL,BL		; AL := AL * AL
	POP	BL		; restore BL
	RET			; back to the instruction after the CALL
	END
