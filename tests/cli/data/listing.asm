Start:	MOV	AL,15	; load
	JMP	Start
	END
