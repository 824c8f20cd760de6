; Traffic lights: make the two lights on port 01 take turns for ever.
; Bits: 80 left red, 40 left yellow, 20 left green,
;       10 right red, 08 right yellow, 04 right green.
Start:
	MOV	AL,30		; left green, right red
	OUT	01
	; ... the other three phases ...
	JMP	Start
	END
