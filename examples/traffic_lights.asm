; traffic_lights.asm - two traffic lights cycling on port 01
; Clock: the usual 1000 ms shows each lamp pattern for two
; seconds; 250 ms (Fast twice) is a busy junction.
;
; Each bit of the byte sent to port 01 drives one lamp:
;   80 left red     40 left yellow     20 left green
;   10 right red    08 right yellow    04 right green
; Add the bits of the lamps that are lit: left green with right
; red is 20 + 10 = 30. The program runs until it is stopped; the
; CPU clock sets the pace, one instruction per tick.

Start:
	MOV	AL,30		; left green, right red
	OUT	01
	MOV	AL,50		; left yellow, right red
	OUT	01
	MOV	AL,84		; left red, right green
	OUT	01
	MOV	AL,88		; left red, right yellow
	OUT	01
	JMP	Start		; and round again
	END
