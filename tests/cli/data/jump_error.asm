; the jump is checked after parsing
	JMP	Nowhere
	END
