; two mistakes in one assembly
	MOV	AL,BL
	PUSH	5
	END
