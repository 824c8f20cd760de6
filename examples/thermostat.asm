; thermostat.asm - keep the room near 22 degrees
; Clock: 250 ms (Fast twice) or faster, so that the loop reads
; the thermostat more often than the room changes.
;
; Port 03 is a room with a heater and a thermostat.
;   OUT 03: bit 7 (80) switches the heater on, 00 switches it off.
;   IN 03:  AL = 01 when the room is 22 degrees or warmer, else 00.
; The room warms up while the heater is on and cools down while it
; is off, a little every second. This control loop switches the
; heater on below 22 degrees and off from 22 degrees upwards, so
; the temperature settles around 22. It runs until it is stopped.

Check:
	IN	03		; read the thermostat
	CMP	AL,1
	JZ	Warm		; 22 degrees or more
	MOV	AL,80		; too cold: heater on
	OUT	03
	JMP	Check
Warm:
	MOV	AL,0		; warm enough: heater off
	OUT	03
	JMP	Check
	END
