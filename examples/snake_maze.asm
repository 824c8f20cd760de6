; snake_maze.asm - walk the snake through the maze on port 04
; Clock: 62 ms (Fast four times) walks the maze in about 17 s;
; at the usual 1000 ms it takes four and a half minutes.
;
; One byte moves the snake's head. The high four bits give the
; direction, the low four bits the distance in pixels (0 to F):
;   80 up    40 down    20 left    10 right
; so 4F moves 15 pixels down. FF puts the snake back at its start,
; (20, 20) decimal. The walls do not stop the snake, but this route
; keeps to the paths between them; the edge of the field does stop
; it, and the program with it.
; The route is a table at 50: pairs of a move and how many times
; to make it, ended by 00.

	MOV	AL,FF		; a fresh maze, the snake at its start
	OUT	04
	MOV	BL,50		; BL points at the first pair
Leg:
	MOV	AL,[BL]		; the move of this leg
	CMP	AL,0
	JZ	Home		; 00 ends the route
	INC	BL
	MOV	CL,[BL]		; how many moves the leg takes
	INC	BL
Step:
	OUT	04		; one move
	DEC	CL
	JNZ	Step
	JMP	Leg
Home:
	HALT			; the head is at (185, 170) decimal

	ORG	50
	DB	4F		; down, under the first wall
	DB	A
	DB	1F		; right
	DB	3
	DB	8F		; up
	DB	5
	DB	1F		; right, into the middle room
	DB	3
	DB	4F		; down
	DB	5
	DB	1F		; right, under the next wall
	DB	2
	DB	8F		; up
	DB	8
	DB	2F		; left
	DB	5
	DB	8F		; up to the top path
	DB	2
	DB	1F		; right, along the top
	DB	8
	DB	4F		; down the last corridor
	DB	A
	DB	0		; the end of the route
	END
