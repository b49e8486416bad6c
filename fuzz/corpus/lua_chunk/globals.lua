local t = {1, 2, 3, name = 'x'}
count = #t
hash = CRC32('funcLuaCommand')
function main(a, b) return a + 1, b .. '!' end
