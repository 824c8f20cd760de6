; vdu_text.asm - text on the screen from DB strings
; Clock: 62 ms (Fast four times) writes both texts in about
; 12 s; at the usual 1000 ms it takes three minutes.
;
; DB with text in double quotes stores one byte per character.
; The assembler turns letters into capitals, so "Hello" is stored
; as HELLO. A 00 after each text marks its end.
; The subroutine at 30 copies a text to the screen (C0 to FF):
; CL holds the address of the text, DL the place on the screen.
; MOV AL,[CL] reads the cell whose address is in CL, and
; MOV [DL],AL writes the cell whose address is in DL.

	MOV	CL,60		; the first text ...
	MOV	DL,C0		; ... on the top row
	CALL	30
	MOV	CL,70		; the second text ...
	MOV	DL,D0		; ... on the second row
	CALL	30
	HALT

	ORG	30
Copy:
	MOV	AL,[CL]		; the next character
	CMP	AL,0
	JZ	Copied		; 00: the end of the text
	MOV	[DL],AL		; onto the screen
	INC	CL
	INC	DL
	JMP	Copy
Copied:
	RET

	ORG	60
	DB	"Hello, world"
	DB	0
	ORG	70
	DB	"Bytebench VDU"
	DB	0
	END
