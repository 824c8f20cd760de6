; seven_segment_counter.asm - count 00 to 99 on the two digits of port 02
; Clock: 15 ms (Fast six times) counts to 99 in about 22 s;
; 62 ms (Fast four times) to watch the digits, about 90 s.
;
; One byte drives one digit. Bits 7 to 1 light the segments:
;   80 top         40 upper left    20 lower left    10 bottom
;   08 lower right 04 middle        02 upper right
; Bit 0 chooses the digit: 1 the right one, 0 the left one.
; The two digits share the port, so the program writes them in
; turn: first the units with bit 0 set, then the tens with bit 0
; clear. Taking turns like this is called multiplexing.
; The patterns of the digits 0 to 9 are a table at address 50.

	MOV	CL,0		; CL: the tens
	MOV	DL,0		; DL: the units
Show:
	PUSH	DL		; copy DL to BL through the stack:
	POP	BL		; there is no MOV BL,DL
	ADD	BL,50		; BL: the address of the units' pattern
	MOV	AL,[BL]		; AL: the pattern
	OR	AL,1		; bit 0 set: the right digit
	OUT	02
	PUSH	CL
	POP	BL
	ADD	BL,50		; the tens' pattern; bit 0 is clear in
	MOV	AL,[BL]		; the table, so it goes to the left digit
	OUT	02

	INC	DL		; the next number
	CMP	DL,A		; ten units make a ten
	JNZ	Show
	MOV	DL,0
	INC	CL
	CMP	CL,A		; after 99 the count is done
	JNZ	Show
	HALT			; the display still shows 99

; Segment patterns of the digits 0 to 9.
	ORG	50
	DB	FA		; 0
	DB	0A		; 1
	DB	B6		; 2
	DB	9E		; 3
	DB	4E		; 4
	DB	DC		; 5
	DB	FC		; 6
	DB	8A		; 7
	DB	FE		; 8
	DB	DE		; 9
	END
