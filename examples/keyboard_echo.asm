; keyboard_echo.asm - type on the screen
; Clock: 125 ms (Fast three times) echoes each key at once;
; at the usual 1000 ms a key takes a few seconds to appear.
;
; IN 00 waits for a key and puts its character code in AL. The
; screen (VDU) is the memory from C0 to FF: 4 rows of 16 characters,
; and whatever is stored there shows on it. Each key is echoed to
; the next place on the screen until Enter (0D) is pressed.

	MOV	BL,C0		; BL: where the next character goes
Next:
	IN	00		; wait for a key
	CMP	AL,D		; Enter ends the program
	JZ	Done
	MOV	[BL],AL		; show the character
	INC	BL		; move along the screen
	JNZ	Next		; BL went past FF to 00 ...
	MOV	BL,C0		; ... so start again at the top
	JMP	Next
Done:
	HALT
	END
