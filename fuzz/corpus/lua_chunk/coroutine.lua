function update(a, b)
  for i = 1, 3 do a, b = coroutine.yield(i, tostring(b)) end
  return 'done'
end
function main(n) local s = 0 for i = 1, 10 do s = s + i * n end return s end
